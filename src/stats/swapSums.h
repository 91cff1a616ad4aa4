#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorvan {

// What a paired randomization trial moves between a system and the baseline: for each
// column, the sum of the differences (system minus baseline) of the segments it swaps.
// The sums come from tables of every swap of a group of segments: entry k of a group's
// table sums the differences of the segments whose bit is set in k, in segment order.
//
// A column is exact when every difference is an integer and their magnitudes add up to at
// most INT32_MAX: every sum of them is then exact, in int32 as in double, in any order, and
// its groups are of eight segments. The other columns are rounded: groups of four segments,
// each trial adding its groups in segment order, the order their sums have always had.
// Columns that no swap changes are left out, and a column whose differences repeat those of
// an earlier column of its kind (a length counted twice, say) shares that column's sums.
// The coins of a block of trials, taken from a share drawn at once: word w of the block's
// trial t is words[w * stride + first + t]; bit i % 64 of word i / 64 swaps segment i.
struct TrialCoins {
  const std::uint64_t* words;
  size_t stride;
  size_t first;
  size_t trials;
};

class SwapSums {
 public:
  // The differences of one kind of column: a row per segment of the kind's distinct
  // columns, padded with zeros to a multiple of 4 columns and to whole groups of segments.
  template <typename Value>
  struct Differences {
    std::vector<size_t> columns;
    size_t width = 0;
    std::vector<Value> rows;
  };

  // The tables and sums of one kind of column; a worker's, reused from block to block.
  template <typename Value>
  struct Buffers {
    std::vector<Value> entries;
    std::vector<Value> sums;
  };
  struct Scratch {
    Buffers<std::int32_t> exact;
    Buffers<double> rounded;
  };

  // own and base: a row of width statistics per segment, for the system and the baseline.
  SwapSums(const double* own, const double* base, size_t segments, size_t width);

  // Sums, for each trial of the block, the differences of the segments it swaps.
  void sumTrials(const TrialCoins& coins, Scratch& scratch) const;

  // a = baseTotals plus trial t's sums and b = ownTotals minus them, in every column some
  // swap changes; the others are left as they are (baseTotals + 0, ownTotals - 0 is what
  // every trial gives them).
  void swapTotals(const Scratch& scratch, size_t t, const double* baseTotals,
                  const double* ownTotals, double* a, double* b) const;

 private:
  struct Swapped {
    size_t column;
    bool exact;
    size_t slot;  // its sums' column among its kind's
  };

  Differences<std::int32_t> exact;
  Differences<double> rounded;
  std::vector<Swapped> swapped;
};

}  // namespace quorvan
