#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quorvan {

// Gives each distinct n-gram of one segment a small number: an n-gram is the pair (number of its
// first n-1 units, its last unit), so numbers are exact for any order and no n-gram is ever built
// as a string. Units are code points or word numbers.
class NgramNumbers {
 public:
  static constexpr uint32_t ABSENT = UINT32_MAX;
  static constexpr uint32_t ROOT = UINT32_MAX - 1;  // the prefix of every 1-gram

  // Forgets every number, expecting about that many new ones; numbers start at 0 again.
  void clear(size_t expected);
  // The number of (prefix, unit), given a new one when it has none yet.
  uint32_t number(uint32_t prefix, uint32_t unit);
  // The number of (prefix, unit), or ABSENT; ABSENT when either part is.
  uint32_t find(uint32_t prefix, uint32_t unit) const {
    if (prefix == ABSENT || unit == ABSENT) return ABSENT;
    const uint64_t key = keyOf(prefix, unit);
    const size_t mask = active - 1;
    for (size_t i = slotOf(key);; i = (i + 1) & mask) {
      const Slot& slot = slots[i];
      if (slot.generation != generation) return ABSENT;
      if (slot.key == key) return slot.value;
    }
  }
  uint32_t size() const { return count; }

 private:
  struct Slot {
    uint64_t key;
    uint32_t value;
    uint32_t generation;  // a slot of another generation is free
  };
  static uint64_t keyOf(uint32_t prefix, uint32_t unit) {
    return (static_cast<uint64_t>(prefix) << 32) | unit;
  }
  size_t slotOf(uint64_t key) const {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift);
  }
  // Uses the first `wanted` slots (a power of two), so that a short segment stays in a small part
  // of the table.
  void resize(size_t wanted);
  void rehash();

  std::vector<Slot> slots;
  size_t active = 0;
  int shift = 64;
  uint32_t count = 0;
  uint32_t generation = 0;
};

// The number of a word as the path of its code points: equal texts get equal numbers, and no
// string is built per word. The empty word is ROOT.
inline uint32_t wordNumber(NgramNumbers& numbers, std::u32string_view word) {
  uint32_t number = NgramNumbers::ROOT;
  for (const char32_t c : word) number = numbers.number(number, static_cast<uint32_t>(c));
  return number;
}

}  // namespace quorvan
