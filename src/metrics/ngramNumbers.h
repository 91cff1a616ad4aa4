#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quorvan {

// Gives each distinct n-gram of one segment a small number: an n-gram is the pair (number of its
// first n-1 units, its last unit), so numbers are exact for any order and no n-gram is ever built
// as a string. Units are code points or word numbers. The table starts small and doubles as
// numbers come, so its size follows the distinct n-grams met, not the length of the text.
class NgramNumbers {
 public:
  static constexpr uint32_t ABSENT = UINT32_MAX;
  static constexpr uint32_t ROOT = UINT32_MAX - 1;  // the prefix of every 1-gram

  // Forgets every number; numbers start at 0 again.
  void clear();
  // Room for about that many numbers (up to a bound: more come by doubling).
  void reserve(size_t expected);
  // The number of (prefix, unit), given a new one when it has none yet.
  uint32_t number(uint32_t prefix, uint32_t unit);
  // The number of (prefix, unit), or ABSENT; ABSENT when either part is.
  uint32_t find(uint32_t prefix, uint32_t unit) const {
    if (prefix == ABSENT || unit == ABSENT || slots.empty()) return ABSENT;
    const size_t mask = slots.size() - 1;
    for (size_t i = slotOf(prefix, unit);; i = (i + 1) & mask) {
      const Slot& slot = slots[i];
      if (slot.prefix == prefix && slot.unit == unit) return slot.value;
      if (slot.prefix == ABSENT) return ABSENT;
    }
  }
  uint32_t size() const { return count; }
  size_t bytes() const { return slots.capacity() * sizeof(Slot); }

 private:
  // A free slot has ABSENT as its prefix, which no n-gram has.
  struct Slot {
    uint32_t prefix = ABSENT;
    uint32_t unit = 0;
    uint32_t value = 0;
  };
  static constexpr size_t FIRST_SLOTS = 256;
  static constexpr size_t MOST_RESERVED = size_t{1} << 14;

  size_t slotOf(uint32_t prefix, uint32_t unit) const {
    const uint64_t key = (static_cast<uint64_t>(prefix) << 32) | unit;
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift);
  }
  static bool fits(size_t numbers, size_t slotCount);
  void grow();

  std::vector<Slot> slots;
  int shift = 64;
  uint32_t count = 0;
};

// The number of a word as the path of its code points: equal texts get equal numbers, and no
// string is built per word. The empty word is ROOT.
inline uint32_t wordNumber(NgramNumbers& numbers, std::u32string_view word) {
  uint32_t number = NgramNumbers::ROOT;
  for (const char32_t c : word) number = numbers.number(number, static_cast<uint32_t>(c));
  return number;
}

}  // namespace quorvan
