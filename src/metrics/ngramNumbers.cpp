#include "metrics/ngramNumbers.h"

#include <algorithm>
#include <bit>

namespace quorvan {

void NgramNumbers::clear() {
  count = 0;
  std::fill(slots.begin(), slots.end(), Slot{});
}

// At most three slots in four are used: the table stays small, and a probe is still short.
bool NgramNumbers::fits(size_t numbers, size_t slotCount) { return 4 * numbers <= 3 * slotCount; }

void NgramNumbers::reserve(size_t expected) {
  while (!fits(std::min(expected, MOST_RESERVED), slots.size())) grow();
}

uint32_t NgramNumbers::number(uint32_t prefix, uint32_t unit) {
  if (!fits(static_cast<size_t>(count) + 1, slots.size())) grow();
  const size_t mask = slots.size() - 1;
  for (size_t i = slotOf(prefix, unit);; i = (i + 1) & mask) {
    Slot& slot = slots[i];
    if (slot.prefix == prefix && slot.unit == unit) return slot.value;
    if (slot.prefix == ABSENT) {
      slot = Slot{prefix, unit, count};
      return count++;
    }
  }
}

// Twice the slots, the entries moved to their new places.
void NgramNumbers::grow() {
  std::vector<Slot> old(std::max(FIRST_SLOTS, 2 * slots.size()));
  old.swap(slots);
  shift = 64 - std::countr_zero(slots.size());
  const size_t mask = slots.size() - 1;
  for (const Slot& entry : old) {
    if (entry.prefix == ABSENT) continue;
    size_t i = slotOf(entry.prefix, entry.unit);
    while (slots[i].prefix != ABSENT) i = (i + 1) & mask;
    slots[i] = entry;
  }
}

}  // namespace quorvan
