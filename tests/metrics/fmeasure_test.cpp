/*
 * Checks that Fmeasure accepts just two positive whole-number weights, that it weighs precision
 * against recall in the right direction, and that a corpus total is rated from summed counts. The
 * score helper feeds three sums straight to the metric, while the last test lets MetricRun gather
 * them from text.
 */
#include "metrics/fmeasure.h"

#include <gtest/gtest.h>

#include "metrics/metricHarness.h"

namespace quorvan {

namespace {

double score(const char* weights, double matches, double candLength, double refLength) {
  const double sums[] = {matches, candLength, refLength};
  return Fmeasure(weights).score(sums);
}

TEST(Fmeasure, WeightTextAndName) {
  struct Case {
    const char* text;
    const char32_t* name;  // null: refused
  };
  // The default name depends on the parsed values, not the text: 01,01 is still the plain
  // F-measure. 4294967297 is 2^32 + 1, which would pass as weight 1 if it were cut to 32 bits, so
  // it has to be refused in either place.
  const Case cases[] = {
      {"1,1", U"F-measure"},
      {"01,01", U"F-measure"},
      {"2,1", U"F-measure_2,1"},
      {"10,3", U"F-measure_10,3"},
      {"1", nullptr},
      {"1,0", nullptr},
      {"1,a", nullptr},
      {",1", nullptr},
      {"0,1", nullptr},
      {"1,", nullptr},
      {"1,1,1", nullptr},
      {"+1,1", nullptr},
      {"1, 1", nullptr},
      {"1.5,1", nullptr},
      {"", nullptr},
      {"4294967297,1", nullptr},
      {"1,4294967297", nullptr},
  };
  for (const Case& c : cases) {
    if (c.name == nullptr) {
      EXPECT_THROW(Fmeasure{c.text}, const char*) << c.text;
    } else {
      EXPECT_EQ(Fmeasure(c.text).getName(), c.name) << c.text;
    }
  }
}

TEST(Fmeasure, LargerFirstWeightMovesTowardsRecall) {
  // The first weight goes with recall: (3 + 1) / (3 / 1 + 1 / 0.5) = 4 / 5. With the weights
  // swapped the result would be 4 / 7.
  EXPECT_DOUBLE_EQ(score("3,1", 1, 2, 1), 0.8);  // P = 0.5, R = 1
  EXPECT_DOUBLE_EQ(score("1,1", 2, 3, 3), 2.0 / 3);
  EXPECT_EQ(score("1,1", 0, 3, 3), 0.0);
  EXPECT_EQ(score("1,1", 1, 0, 3), 0.0);
  EXPECT_EQ(score("1,1", 1, 3, 0), 0.0);
}

// With P = R the rating is P whatever the weights, also when their sum exceeds an int.
TEST(Fmeasure, LargestWeightsDoNotOverflow) {
  EXPECT_DOUBLE_EQ(score("2147483647,1", 2, 3, 3), 2.0 / 3);
  EXPECT_DOUBLE_EQ(score("2147483647,2147483647", 2, 3, 3), 2.0 / 3);
}

// Matches 2 + 1 of 3 + 2 candidate words and 3 + 1 reference words.
TEST(Fmeasure, TotalIsComputedFromSummedCounts) {
  MetricRun run({{"a b c", {"a b d", "a x"}}, {"a a", {"a"}}});
  Fmeasure& fmeasure = run.add<Fmeasure>("1,1");
  run.run();
  const double precision = 3.0 / 5;
  const double recall = 3.0 / 4;
  EXPECT_DOUBLE_EQ(run.total(fmeasure), 2 * precision * recall / (precision + recall));
  // One match for "a a" against "a": P = 1/2 and R = 1, so 2 * 0.5 / 1.5.
  EXPECT_DOUBLE_EQ(run.segmentScore(fmeasure, 1), 2.0 / 3);
}

}  // namespace

}  // namespace quorvan
