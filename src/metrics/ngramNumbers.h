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

  // Forgets every number; numbers start at 0 again. The memory is kept for the next segment.
  void clear();
  // Room for about that many numbers (up to a bound: more come by doubling).
  void reserve(size_t expected);
  // The number of (prefix, unit), given a new one when it has none yet.
  uint32_t number(uint32_t prefix, uint32_t unit);
  // The number of (prefix, unit), or ABSENT; ABSENT when either part is.
  uint32_t find(uint32_t prefix, uint32_t unit) const {
    if (prefix == ABSENT || unit == ABSENT || keys.empty()) return ABSENT;
    return valueOf(keyOf(prefix, unit));
  }
  // find() for hot loops: ABSENT as well when skip holds, and with no branch on the parts.
  uint32_t findUnless(bool skip, uint32_t prefix, uint32_t unit) const {
    const bool never = skip | (prefix == ABSENT) | (unit == ABSENT);
    return keys.empty() ? ABSENT : valueOf(never ? NEVER : keyOf(prefix, unit));
  }
  uint32_t size() const { return count; }
  size_t bytes() const {
    return keys.capacity() * sizeof(uint64_t) + values.capacity() * sizeof(uint32_t);
  }

 private:
  // No n-gram has ABSENT as its prefix, so a free slot holds that key.
  static constexpr uint64_t FREE = UINT64_MAX;
  // A key that no n-gram has and no free slot holds.
  static constexpr uint64_t NEVER = uint64_t{ABSENT} << 32;
  static constexpr size_t FIRST_SLOTS = 256;
  static constexpr size_t MOST_RESERVED = size_t{1} << 14;

  static uint64_t keyOf(uint32_t prefix, uint32_t unit) {
    return (static_cast<uint64_t>(prefix) << 32) | unit;
  }
  size_t slotOf(uint64_t key) const {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift);
  }
  uint32_t valueOf(uint64_t key) const {
    const size_t mask = keys.size() - 1;
    for (size_t i = slotOf(key);; i = (i + 1) & mask) {
      if (keys[i] == key) return values[i];
      if (keys[i] == FREE) return ABSENT;
    }
  }
  static bool fits(size_t numbers, size_t slotCount);
  // Free slots, the count a power of two, the entries (if any) moved to their new places.
  void resize(size_t slotCount);

  // Slot i holds the key and the number of one n-gram; keys alone are read until one matches.
  std::vector<uint64_t> keys;
  std::vector<uint32_t> values;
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
