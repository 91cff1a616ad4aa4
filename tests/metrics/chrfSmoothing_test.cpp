#include "metrics/chrfSmoothing.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorvan {

namespace {

TEST(ChrFSmoothingTest, EveryOrderCountsWithEpsForTheEmptyOnes) {
  constexpr double EPS = 1e-16;
  const double f1 = 5 * 0.5 * 0.4 / (4 * 0.5 + 0.4);  // precision 2/4, recall 2/5, beta 2
  struct Case {
    const char* what;
    std::vector<double> sums;  // per order: candidate n-grams, reference n-grams, matches
    int beta;
    double expected;
  };
  const Case cases[] = {
      {"perfect", {3, 3, 3, 2, 2, 2}, 2, 1},
      {"one order", {4, 5, 2}, 2, f1},
      {"beta 1", {4, 5, 2}, 1, 2 * 0.5 * 0.4 / (0.5 + 0.4)},
      {"an order without matches", {4, 5, 2, 3, 4, 0}, 2, (f1 + EPS) / 2},
      // An empty candidate side: precision eps but recall 0, so F is 0, not eps.
      {"candidate too short for an order", {4, 5, 2, 0, 4, 0}, 2, f1 / 2},
      {"reference too short for an order", {4, 5, 2, 3, 0, 0}, 2, f1 / 2},
      {"both too short", {4, 5, 2, 0, 0, 0}, 2, (f1 + 5 * EPS * EPS / (5 * EPS)) / 2},
      {"empty both", {0, 0, 0}, 2, EPS},
  };
  for (const Case& c : cases) {
    const int orders = static_cast<int>(c.sums.size() / 3);
    EXPECT_DOUBLE_EQ(chrfEpsSmoothedScore(c.sums.data(), orders, c.beta), c.expected) << c.what;
  }
}

}  // namespace

}  // namespace quorvan
