#include "metrics/per.h"

#include <gtest/gtest.h>

#include "metrics/ngramHarness.h"
#include "quorvan.h"

namespace {

TEST(PER, RatingIsCappedAtOne) {
  EXPECT_DOUBLE_EQ(PER::computeRating(1, 3), 1.0 / 3);
  EXPECT_EQ(PER::computeRating(3, 3), 1.0);
  EXPECT_EQ(PER::computeRating(4, 3), 1.0);
  EXPECT_EQ(PER::computeRating(0, 0), 1.0);
  EXPECT_EQ(PER::computeRating(0, 2), 0.0);
}

// Distances 1 (of 3) and 1 (of 1): the total is 2/4, not the mean of 1/3 and 1.
TEST(PER, TotalIsComputedFromSummedDistances) {
  NgramRun run({{"a b c", {"a b d", "a x"}}, {"a a", {"a"}}});
  Quorvan::verbose = 1;
  PER& per = run.addUnigram<PER>();
  run.run();
  EXPECT_DOUBLE_EQ(per.getMetricInfo(0).getMTrating(), 0.5);
  EXPECT_EQ(per.getMetricInfo(0).getSegmentMTrating(), 1.0);
  EXPECT_EQ(per.getName(), U"PER");
}

}  // namespace
