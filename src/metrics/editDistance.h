#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace quorvan {

// The Levenshtein distances of many sequences to one pattern, in Hyyro's bit-parallel form of
// the table: a column of cells is one machine word per 64 pattern units, the words chained by
// the horizontal difference each passes to the next. Units are numbers below the bound given
// with the pattern.
class PatternDistance {
 public:
  void setPattern(std::span<const uint32_t> pattern, size_t bound) {
    blocks = (pattern.size() + 63) / 64;
    stride = std::max<size_t>(blocks, 1);
    masks.assign(bound * stride, 0);
    for (size_t k = 0; k < pattern.size(); ++k) {
      masks[pattern[k] * stride + k / 64] |= uint64_t{1} << (k % 64);
    }
    length = pattern.size();
    positive.resize(stride);
    negative.resize(stride);
  }

  int distance(std::span<const uint32_t> text) {
    if (length == 0) return static_cast<int>(text.size());
    std::fill_n(positive.begin(), blocks, ~uint64_t{0});
    std::fill_n(negative.begin(), blocks, 0);
    const unsigned lastRow = static_cast<unsigned>((length - 1) % 64);
    int score = static_cast<int>(length);
    for (const uint32_t unit : text) {
      const uint64_t* equalBits = masks.data() + unit * stride;
      int carry = 1;  // the difference along the first row: it grows by one per text unit
      for (size_t b = 0; b < blocks; ++b) {
        const uint64_t carriedDown = carry < 0 ? 1 : 0;
        const uint64_t vertical = equalBits[b] | negative[b];
        const uint64_t equal = equalBits[b] | carriedDown;
        const uint64_t horizontal = (((equal & positive[b]) + positive[b]) ^ positive[b]) | equal;
        uint64_t up = negative[b] | ~(horizontal | positive[b]);
        uint64_t down = positive[b] & horizontal;
        const unsigned top = b + 1 == blocks ? lastRow : 63;
        const int out = static_cast<int>((up >> top) & 1) - static_cast<int>((down >> top) & 1);
        up = (up << 1) | (carry > 0 ? 1 : 0);
        down = (down << 1) | carriedDown;
        positive[b] = down | ~(vertical | up);
        negative[b] = up & vertical;
        carry = out;
      }
      score += carry;
    }
    return score;
  }

 private:
  std::vector<uint64_t> masks;     // per unit, per block, the pattern positions that hold it
  std::vector<uint64_t> positive;  // per block, the rows whose cell is one more than above
  std::vector<uint64_t> negative;  // per block, the rows whose cell is one less than above
  size_t length = 0;
  size_t blocks = 0;
  size_t stride = 1;
};

}  // namespace quorvan
