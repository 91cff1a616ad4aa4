#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace quorvan {

// The unit-cost Levenshtein distance of two sequences, in one row that is reused.
template <class T>
int levenshtein(std::span<const T> a, std::span<const T> b, std::vector<int>& row) {
  if (a.size() < b.size()) std::swap(a, b);
  const size_t width = b.size();
  row.resize(width + 1);
  for (size_t j = 0; j <= width; ++j) row[j] = static_cast<int>(j);
  for (size_t i = 0; i < a.size(); ++i) {
    int diagonal = row[0];
    row[0] = static_cast<int>(i + 1);
    const T unit = a[i];
    for (size_t j = 1; j <= width; ++j) {
      const int above = row[j];
      row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (unit == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[width];
}

// The Levenshtein distances of many sequences to one pattern of at most 64 units, in Hyyro's
// bit-parallel form of the table: one machine word per column instead of a column of cells.
// Units are numbers below the bound given with the pattern.
class PatternDistance {
 public:
  static constexpr size_t MAX_PATTERN = 64;

  void setPattern(std::span<const uint32_t> pattern, size_t bound) {
    for (const uint32_t unit : units) masks[unit] = 0;
    if (masks.size() < bound) masks.resize(bound, 0);
    units.assign(pattern.begin(), pattern.end());
    for (size_t k = 0; k < pattern.size(); ++k) masks[pattern[k]] |= uint64_t{1} << k;
    length = pattern.size();
  }

  int distance(std::span<const uint32_t> text) const {
    if (length == 0) return static_cast<int>(text.size());
    const uint64_t last = uint64_t{1} << (length - 1);
    uint64_t positive = ~uint64_t{0};
    uint64_t negative = 0;
    int score = static_cast<int>(length);
    for (const uint32_t unit : text) {
      const uint64_t equal = masks[unit];
      const uint64_t vertical = equal | negative;
      const uint64_t horizontal = (((equal & positive) + positive) ^ positive) | equal;
      uint64_t up = negative | ~(horizontal | positive);
      uint64_t down = positive & horizontal;
      score += (up & last) != 0;
      score -= (down & last) != 0;
      up = (up << 1) | 1;
      down <<= 1;
      positive = down | ~(vertical | up);
      negative = up & vertical;
    }
    return score;
  }

 private:
  std::vector<uint64_t> masks;  // per unit, the pattern positions that hold it
  std::vector<uint32_t> units;
  size_t length = 0;
};

}  // namespace quorvan
