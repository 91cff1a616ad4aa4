#include "stats/swapSums.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace quorvan {

namespace {

constexpr size_t EXACT_GROUP = 8;
constexpr size_t ROUNDED_GROUP = 4;
constexpr size_t COIN_BITS = 64;

size_t paddedWidth(size_t columns) { return (columns + 3) / 4 * 4; }

// sum = x + y over a width that is a multiple of 4, written so that the compiler adds
// several columns at once.
template <typename Value>
[[gnu::always_inline]] inline void addRows(Value* __restrict sum, const Value* __restrict x,
                                           const Value* __restrict y, size_t width) {
  for (size_t c = 0; c < width; c += 4) {
    sum[c] = x[c] + y[c];
    sum[c + 1] = x[c + 1] + y[c + 1];
    sum[c + 2] = x[c + 2] + y[c + 2];
    sum[c + 3] = x[c + 3] + y[c + 3];
  }
}

// Up to two groups whose tables lie one after the other: for each, the trials' words and
// the bit where its coins start.
struct Picks {
  size_t count = 0;
  const std::uint64_t* words[2] = {};
  unsigned shifts[2] = {};
};

// The entry of a group's table that a trial's coins pick: bits shift and up of its word. On a
// little-endian machine eight coins are one byte of the word in memory, read alone to spare
// a shift and a mask.
template <size_t ENTRIES>
[[gnu::always_inline]] inline size_t pickedEntry(const std::uint64_t* word, unsigned shift) {
  if constexpr (ENTRIES == 256 && std::endian::native == std::endian::little) {
    return reinterpret_cast<const unsigned char*>(word)[shift / 8];
  } else {
    return *word >> shift & (ENTRIES - 1);
  }
}

// Each trial's sums += the entry of each group's table that the trial's coins pick, the
// groups in order.
template <size_t GROUPS, size_t ENTRIES, size_t WIDTH, typename Value>
void addPicked(Value* __restrict sums, const Value* __restrict tables, const Picks& picks,
               size_t trials, size_t width) {
  const size_t w = WIDTH == 0 ? width : WIDTH;
  const std::uint64_t* words[GROUPS];
  unsigned shifts[GROUPS];
  for (size_t g = 0; g < GROUPS; ++g) {
    words[g] = picks.words[g];
    shifts[g] = picks.shifts[g];
  }
  for (size_t t = 0; t < trials; ++t) {
    const Value* picked[GROUPS];
    for (size_t g = 0; g < GROUPS; ++g) {
      picked[g] = tables + (g * ENTRIES + pickedEntry<ENTRIES>(words[g] + t, shifts[g])) * w;
    }
    Value* sum = sums + t * w;
    for (size_t c = 0; c < w; ++c) {
      Value total = sum[c];
      for (size_t g = 0; g < GROUPS; ++g) total += picked[g][c];
      sum[c] = total;
    }
  }
}

template <typename Value>
void fillDifferences(SwapSums::Differences<Value>& differences, const double* own,
                     const double* base, size_t segments, size_t width, size_t groupSegments) {
  differences.width = paddedWidth(differences.columns.size());
  const size_t rows = (segments + groupSegments - 1) / groupSegments * groupSegments;
  differences.rows.assign(rows * differences.width, 0);
  for (size_t i = 0; i < segments; ++i) {
    Value* row = differences.rows.data() + i * differences.width;
    for (size_t q = 0; q < differences.columns.size(); ++q) {
      const size_t c = differences.columns[q];
      row[q] = static_cast<Value>(own[i * width + c] - base[i * width + c]);
    }
  }
}

// A group at a time, its table built once for the block; groups whose segments are equal in
// both systems are left out, since swapping them changes nothing. Every trial adds its
// groups two at a time, so that its sums are read and written once for both. WIDTH 0 stands
// for a width known only at run time; the common ones are fixed at compile time, so that
// the columns unroll.
template <typename Value, size_t GROUP_SEGMENTS, size_t WIDTH>
void sumSwapped(const SwapSums::Differences<Value>& differences, const TrialCoins& coins,
                SwapSums::Buffers<Value>& buffers) {
  constexpr size_t ENTRIES = size_t{1} << GROUP_SEGMENTS;
  constexpr size_t GROUPS_PER_WORD = COIN_BITS / GROUP_SEGMENTS;
  const size_t width = WIDTH == 0 ? differences.width : WIDTH;
  buffers.entries.assign(2 * ENTRIES * width, 0);
  const size_t groups = differences.rows.size() / (GROUP_SEGMENTS * width);
  Picks picks;
  for (size_t group = 0; group < groups; ++group) {
    const Value* rows = differences.rows.data() + group * GROUP_SEGMENTS * width;
    if (std::all_of(rows, rows + GROUP_SEGMENTS * width, [](Value v) { return v == 0; })) continue;
    Value* entries = buffers.entries.data() + picks.count * ENTRIES * width;
    // The highest segment last, so that every entry adds its segments in order.
    for (size_t last = 0; last < GROUP_SEGMENTS; ++last) {
      const size_t bit = size_t{1} << last;
      for (size_t rest = 0; rest < bit; ++rest) {
        addRows(entries + (bit + rest) * width, entries + rest * width, rows + last * width, width);
      }
    }
    picks.words[picks.count] = coins.words + group / GROUPS_PER_WORD * coins.stride + coins.first;
    picks.shifts[picks.count] = group % GROUPS_PER_WORD * GROUP_SEGMENTS;
    if (++picks.count == 2) {
      addPicked<2, ENTRIES, WIDTH>(buffers.sums.data(), buffers.entries.data(), picks, coins.trials,
                                   width);
      picks.count = 0;
    }
  }
  if (picks.count == 1) {
    addPicked<1, ENTRIES, WIDTH>(buffers.sums.data(), buffers.entries.data(), picks, coins.trials,
                                 width);
  }
}

template <typename Value, size_t GROUP_SEGMENTS>
void sumSwapped(const SwapSums::Differences<Value>& differences, const TrialCoins& coins,
                SwapSums::Buffers<Value>& buffers) {
  buffers.sums.assign(coins.trials * differences.width, 0);
  switch (differences.width) {
    case 0: return;
    case 4: return sumSwapped<Value, GROUP_SEGMENTS, 4>(differences, coins, buffers);
    case 8: return sumSwapped<Value, GROUP_SEGMENTS, 8>(differences, coins, buffers);
    case 12: return sumSwapped<Value, GROUP_SEGMENTS, 12>(differences, coins, buffers);
    case 16: return sumSwapped<Value, GROUP_SEGMENTS, 16>(differences, coins, buffers);
    default: return sumSwapped<Value, GROUP_SEGMENTS, 0>(differences, coins, buffers);
  }
}

}  // namespace

SwapSums::SwapSums(const double* own, const double* base, size_t segments, size_t width) {
  auto difference = [&](size_t i, size_t c) { return own[i * width + c] - base[i * width + c]; };
  // Per column: the magnitudes' sum, how far they are from integers, and a fingerprint
  // that equal runs of differences share. Adding 2^52 rounds a magnitude below it to an
  // integer; a NaN or an infinity leaves a NaN.
  constexpr double INT32_LIMIT = std::numeric_limits<std::int32_t>::max();
  constexpr double TWO_TO_52 = 4503599627370496.0;
  std::vector<double> magnitudes(width, 0.0);
  std::vector<double> fractions(width, 0.0);
  std::vector<double> fingerprints(width, 0.0);
  for (size_t i = 0; i < segments; ++i) {
    const double weight = static_cast<double>(i + 1);
    for (size_t c = 0; c < width; ++c) {
      const double value = difference(i, c);
      const double magnitude = std::fabs(value);
      fractions[c] += std::fabs(magnitude - ((magnitude + TWO_TO_52) - TWO_TO_52));
      magnitudes[c] += magnitude;
      fingerprints[c] += weight * value;
    }
  }
  auto sameRun = [&](size_t c, size_t other) {
    if (fingerprints[c] != fingerprints[other]) return false;
    for (size_t i = 0; i < segments; ++i) {
      if (difference(i, c) != difference(i, other)) return false;
    }
    return true;
  };
  for (size_t c = 0; c < width; ++c) {
    if (magnitudes[c] == 0) continue;
    const bool isExact = fractions[c] == 0 && magnitudes[c] <= INT32_LIMIT;
    std::vector<size_t>& kind = isExact ? exact.columns : rounded.columns;
    size_t slot = 0;
    while (slot < kind.size() && !sameRun(c, kind[slot])) ++slot;
    if (slot == kind.size()) kind.push_back(c);
    swapped.push_back({c, isExact, slot});
  }
  fillDifferences(exact, own, base, segments, width, EXACT_GROUP);
  fillDifferences(rounded, own, base, segments, width, ROUNDED_GROUP);
}

void SwapSums::sumTrials(const TrialCoins& coins, Scratch& scratch) const {
  sumSwapped<std::int32_t, EXACT_GROUP>(exact, coins, scratch.exact);
  sumSwapped<double, ROUNDED_GROUP>(rounded, coins, scratch.rounded);
}

void SwapSums::swapTotals(const Scratch& scratch, size_t t, const double* baseTotals,
                          const double* ownTotals, double* a, double* b) const {
  const std::int32_t* exactSums = scratch.exact.sums.data() + t * exact.width;
  const double* roundedSums = scratch.rounded.sums.data() + t * rounded.width;
  for (const Swapped& column : swapped) {
    const double sum =
        column.exact ? static_cast<double>(exactSums[column.slot]) : roundedSums[column.slot];
    a[column.column] = baseTotals[column.column] + sum;
    b[column.column] = ownTotals[column.column] - sum;
  }
}

}  // namespace quorvan
