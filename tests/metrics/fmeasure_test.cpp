#include "metrics/fmeasure.h"

#include <gtest/gtest.h>

#include "metrics/ngramHarness.h"
#include "quorvan.h"

namespace {

TEST(Fmeasure, WeightTextAndName) {
  struct Case {
    const char* text;
    const char32_t* name;  // null: refused
  };
  const Case cases[] = {
      {"1,1", U"F-measure"},     {"01,01", U"F-measure"},  {"2,1", U"F-measure_2,1"},
      {"10,3", U"F-measure_10,3"}, {"1", nullptr},         {"1,0", nullptr},
      {"1,a", nullptr},          {",1", nullptr},          {"0,1", nullptr},
      {"1,", nullptr},           {"1,1,1", nullptr},       {"+1,1", nullptr},
      {"1, 1", nullptr},         {"1.5,1", nullptr},       {"", nullptr},
      {"4294967297,1", nullptr}, {"1,4294967297", nullptr},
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
  EXPECT_DOUBLE_EQ(Fmeasure("3,1").computeRating(1, 2, 1), 0.8);  // P = 0.5, R = 1
  EXPECT_DOUBLE_EQ(Fmeasure("1,1").computeRating(2, 3, 3), 2.0 / 3);
  EXPECT_EQ(Fmeasure("1,1").computeRating(0, 3, 3), 0.0);
  EXPECT_EQ(Fmeasure("1,1").computeRating(1, 0, 3), 0.0);
  EXPECT_EQ(Fmeasure("1,1").computeRating(1, 3, 0), 0.0);
}

// With P = R the rating is P whatever the weights, also when their sum exceeds an int.
TEST(Fmeasure, LargestWeightsDoNotOverflow) {
  EXPECT_DOUBLE_EQ(Fmeasure("2147483647,1").computeRating(2, 3, 3), 2.0 / 3);
  EXPECT_DOUBLE_EQ(Fmeasure("2147483647,2147483647").computeRating(2, 3, 3), 2.0 / 3);
}

// Matches 2 + 1 of 3 + 2 candidate words and 3 + 1 reference words.
TEST(Fmeasure, TotalIsComputedFromSummedCounts) {
  NgramRun run({{"a b c", {"a b d", "a x"}}, {"a a", {"a"}}});
  Quorvan::verbose = 1;
  Fmeasure& fmeasure = run.addUnigram<Fmeasure>("1,1");
  run.run();
  const double precision = 3.0 / 5;
  const double recall = 3.0 / 4;
  EXPECT_DOUBLE_EQ(fmeasure.getMetricInfo(0).getMTrating(),
                   2 * precision * recall / (precision + recall));
  EXPECT_DOUBLE_EQ(fmeasure.getMetricInfo(0).getSegmentMTrating(), 2.0 / 3);
}

}  // namespace
