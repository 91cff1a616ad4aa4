#include "metrics/ngramNumbers.h"

#include <algorithm>
#include <bit>

namespace quorvan {

void NgramNumbers::clear() {
  count = 0;
  keys.clear();
  values.clear();
  shift = 64;
}

// At most three slots in four are used: the table stays small, and a probe is still short.
bool NgramNumbers::fits(size_t numbers, size_t slotCount) { return 4 * numbers <= 3 * slotCount; }

void NgramNumbers::reserve(size_t expected) {
  size_t slotCount = std::max(FIRST_SLOTS, keys.size());
  while (!fits(std::min(expected, MOST_RESERVED), slotCount)) slotCount *= 2;
  if (slotCount != keys.size()) resize(slotCount);
}

uint32_t NgramNumbers::number(uint32_t prefix, uint32_t unit) {
  if (!fits(static_cast<size_t>(count) + 1, keys.size())) {
    resize(std::max(FIRST_SLOTS, 2 * keys.size()));
  }
  const uint64_t key = keyOf(prefix, unit);
  const size_t mask = keys.size() - 1;
  for (size_t i = slotOf(key);; i = (i + 1) & mask) {
    if (keys[i] == key) return values[i];
    if (keys[i] == FREE) {
      keys[i] = key;
      values[i] = count;
      return count++;
    }
  }
}

void NgramNumbers::resize(size_t slotCount) {
  shift = 64 - std::countr_zero(slotCount);
  if (count == 0) {
    // An empty table (as every segment's starts) fills the memory it kept.
    keys.assign(slotCount, FREE);
    values.resize(slotCount);
  } else {
    std::vector<uint64_t> oldKeys(slotCount, FREE);
    std::vector<uint32_t> oldValues(slotCount);
    oldKeys.swap(keys);
    oldValues.swap(values);
    const size_t mask = slotCount - 1;
    for (size_t k = 0; k < oldKeys.size(); ++k) {
      if (oldKeys[k] == FREE) continue;
      size_t i = slotOf(oldKeys[k]);
      while (keys[i] != FREE) i = (i + 1) & mask;
      keys[i] = oldKeys[k];
      values[i] = oldValues[k];
    }
  }
}

}  // namespace quorvan
