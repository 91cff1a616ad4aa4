#include "metrics/ngramNumbers.h"

#include <bit>

namespace quorvan {

void NgramNumbers::clear(size_t expected) {
  count = 0;
  if (++generation == 0) {
    // Once in 2^32 segments: make every slot free for the new generation.
    for (Slot& slot : slots) slot.generation = 0;
    generation = 1;
  }
  size_t wanted = 256;
  while (wanted < 2 * expected) wanted *= 2;
  resize(wanted);
}

void NgramNumbers::resize(size_t wanted) {
  if (slots.size() < wanted) slots.resize(wanted, Slot{0, 0, 0});
  active = wanted;
  shift = 64 - std::countr_zero(wanted);
}

uint32_t NgramNumbers::number(uint32_t prefix, uint32_t unit) {
  const uint64_t key = keyOf(prefix, unit);
  const size_t mask = active - 1;
  for (size_t i = slotOf(key);; i = (i + 1) & mask) {
    Slot& slot = slots[i];
    if (slot.generation != generation) {
      slot = Slot{key, count, generation};
      const uint32_t assigned = count++;
      if (2 * static_cast<size_t>(count) > active) rehash();
      return assigned;
    }
    if (slot.key == key) return slot.value;
  }
}

// Twice the active slots, the entries moved to their new places under a new generation.
void NgramNumbers::rehash() {
  std::vector<Slot> entries;
  entries.reserve(count);
  for (size_t i = 0; i < active; ++i) {
    if (slots[i].generation == generation) entries.push_back(slots[i]);
  }
  const uint32_t kept = count;
  clear(active);
  count = kept;
  const size_t mask = active - 1;
  for (Slot entry : entries) {
    size_t i = slotOf(entry.key);
    while (slots[i].generation == generation) i = (i + 1) & mask;
    entry.generation = generation;
    slots[i] = entry;
  }
}

}  // namespace quorvan
