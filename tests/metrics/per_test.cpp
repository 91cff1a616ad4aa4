/*
 * Checks that PER divides distance by reference length, caps the result at 1 and totals sums
 * rather than segment scores.
 */
#include "metrics/per.h"

#include <gtest/gtest.h>

#include "metrics/metricHarness.h"

namespace quorvan {

namespace {

TEST(PER, RatingIsCappedAtOne) {
  PER per;
  auto score = [&](double distance, double length) {
    const double sums[] = {distance, length};
    return per.score(sums);
  };
  EXPECT_DOUBLE_EQ(score(1, 3), 1.0 / 3);
  EXPECT_EQ(score(3, 3), 1.0);
  EXPECT_EQ(score(4, 3), 1.0);
  // With length 0 the result is the cap, not 0 / 0.
  EXPECT_EQ(score(0, 0), 1.0);
  EXPECT_EQ(score(0, 2), 0.0);
}

// Distances 1 (of 3) and 1 (of 1): the total is 2/4, not the mean of 1/3 and 1.
TEST(PER, TotalIsComputedFromSummedDistances) {
  MetricRun run({{"a b c", {"a b d", "a x"}}, {"a a", {"a"}}});
  PER& per = run.add<PER>();
  run.run();
  EXPECT_DOUBLE_EQ(run.total(per), 0.5);
  // Two words against one: distance 1 over length 1.
  EXPECT_EQ(run.segmentScore(per, 1), 1.0);
  EXPECT_EQ(per.getName(), U"PER");
}

}  // namespace

}  // namespace quorvan
