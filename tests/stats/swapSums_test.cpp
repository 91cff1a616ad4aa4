#include "stats/swapSums.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace quorvan {

namespace {

// What a column holds in each system: small integers, a copy of the column before it, the
// same values in both systems, integers whose differences each fit in int32 but add up
// beyond INT32_MAX (exact in double all the same), fractions.
enum class Kind { SMALL, COPY, SAME, HUGE, FRACTION };

struct Pair {
  size_t segments;
  size_t width;
  std::vector<double> own;
  std::vector<double> base;
};

Pair makePair(size_t segments, const std::vector<Kind>& kinds, unsigned seed) {
  Pair pair{segments, kinds.size(), {}, {}};
  std::mt19937 random(seed);
  for (std::vector<double>* rows : {&pair.own, &pair.base}) {
    rows->assign(segments * pair.width, 0.0);
    for (size_t i = 0; i < segments; ++i) {
      for (size_t c = 0; c < pair.width; ++c) {
        double& value = (*rows)[i * pair.width + c];
        switch (kinds[c]) {
          case Kind::SMALL:
            // Some segments equal in both systems, so that whole groups swap to no effect.
            value = i % 24 < 8 && rows == &pair.base ? pair.own[i * pair.width + c]
                                                     : static_cast<double>(random() % 30);
            break;
          case Kind::COPY: value = (*rows)[i * pair.width + c - 1]; break;
          case Kind::SAME: value = static_cast<double>(i % 7); break;
          case Kind::HUGE: value = static_cast<double>(random() % 1000) * 2097152.0; break;
          case Kind::FRACTION: value = static_cast<double>(random() % 1000) / 7.0; break;
        }
      }
    }
  }
  return pair;
}

// The sums as they have always been rounded: every swapped segment's difference added in
// segment order within its group of four, each group's sum added to the trial's in order.
void expectedTotals(const Pair& pair, const std::vector<bool>& swapped, const double* baseTotals,
                    const double* ownTotals, std::vector<double>& a, std::vector<double>& b) {
  a.assign(pair.width, 0.0);
  b.assign(pair.width, 0.0);
  for (size_t c = 0; c < pair.width; ++c) {
    double sum = 0;
    for (size_t group = 0; group * 4 < pair.segments; ++group) {
      double entry = 0;
      for (size_t i = group * 4; i < group * 4 + 4 && i < pair.segments; ++i) {
        if (swapped[i]) entry += pair.own[i * pair.width + c] - pair.base[i * pair.width + c];
      }
      sum += entry;
    }
    a[c] = baseTotals[c] + sum;
    b[c] = ownTotals[c] - sum;
  }
}

TEST(SwapSums, GiveTheSumsOfTheSwappedSegmentsBitForBit) {
  using enum Kind;
  struct Case {
    size_t segments;
    std::vector<Kind> kinds;
  };
  const std::vector<Kind> wide = {SMALL, SMALL, COPY,  SMALL, SAME,  SMALL, SMALL, SMALL,
                                  SMALL, SMALL, SMALL, SMALL, SMALL, SMALL, SMALL, SMALL,
                                  SMALL, SMALL, SMALL, SMALL, SMALL, HUGE,  COPY};
  const Case cases[] = {
      {1, {SMALL}},
      {5, {FRACTION, SMALL}},
      {70, {SMALL, COPY, SAME, HUGE, COPY, FRACTION, COPY, SMALL}},
      {130, {SAME, SAME, SAME, SAME}},
      {200, wide},
      {0, {SMALL, FRACTION}},
  };
  for (const Case& c : cases) {
    const Pair pair = makePair(c.segments, c.kinds, static_cast<unsigned>(c.segments));
    const SwapSums swaps(pair.own.data(), pair.base.data(), pair.segments, pair.width);
    // Totals that are not sums of the rows show that only the swapped sums are added.
    std::vector<double> baseTotals(pair.width);
    std::vector<double> ownTotals(pair.width);
    for (size_t k = 0; k < pair.width; ++k) {
      baseTotals[k] = 1000.25 * static_cast<double>(k + 1);
      ownTotals[k] = -3.5 * static_cast<double>(k);
    }
    // 90 trials drawn at once, summed in two blocks of one share.
    constexpr size_t TRIALS = 90;
    const size_t words = (pair.segments + 63) / 64;
    std::mt19937_64 random(7);
    std::vector<std::uint64_t> coins(words * TRIALS);
    for (std::uint64_t& word : coins) word = random();
    SwapSums::Scratch scratch;
    for (const auto& [begin, end] : {std::pair<size_t, size_t>{0, 61}, {61, TRIALS}}) {
      swaps.sumTrials(TrialCoins{coins.data(), TRIALS, begin, end - begin}, scratch);
      for (size_t t = begin; t < end; ++t) {
        std::vector<bool> swapped(pair.segments);
        for (size_t i = 0; i < pair.segments; ++i) {
          swapped[i] = (coins[i / 64 * TRIALS + t] >> (i % 64) & 1) != 0;
        }
        std::vector<double> wantA;
        std::vector<double> wantB;
        expectedTotals(pair, swapped, baseTotals.data(), ownTotals.data(), wantA, wantB);
        std::vector<double> a(pair.width);
        std::vector<double> b(pair.width);
        for (size_t k = 0; k < pair.width; ++k) {
          a[k] = baseTotals[k] + 0.0;
          b[k] = ownTotals[k] - 0.0;
        }
        swaps.swapTotals(scratch, t - begin, baseTotals.data(), ownTotals.data(), a.data(),
                         b.data());
        for (size_t k = 0; k < pair.width; ++k) {
          const std::string where = std::to_string(c.segments) + " segments, trial " +
                                    std::to_string(t) + ", column " + std::to_string(k);
          EXPECT_EQ(std::bit_cast<std::uint64_t>(a[k]), std::bit_cast<std::uint64_t>(wantA[k]))
              << where << ": " << a[k] << " for " << wantA[k];
          EXPECT_EQ(std::bit_cast<std::uint64_t>(b[k]), std::bit_cast<std::uint64_t>(wantB[k]))
              << where << ": " << b[k] << " for " << wantB[k];
        }
      }
    }
  }
}

}  // namespace

}  // namespace quorvan
