/*
 * Checks four predefined bucketings from two sides: the wording and order of their labels, and the
 * bucket a value lands in. The second test passes a value through bucketOf and reads the label at
 * the returned index, so it fails if cutoffs and labels drift apart.
 */
#include "stats/analysis/bucketing.h"

#include <gtest/gtest.h>

namespace quorvan {
namespace {

TEST(Bucketing, LabelsAreTheAnalysesOwn) {
  const std::vector<std::pair<Bucketing, std::string>> cases = {
      {frequencyBucketing(), "<1 1 2 3 4 [5,10) [10,100) [100,1000) >=1000"},
      {referenceLengthBucketing(), "<10 [10,20) [20,30) [30,40) [40,50) [50,60) >=60"},
      {lengthDifferenceBucketing(),
       "<-20 [-20,-10) [-10,-5) -5 -4 -3 -2 -1 0 1 2 3 4 5 [6,11) [11,21) >=21"},
      {sentenceScoreBucketing(),
       "<10 [10,20) [20,30) [30,40) [40,50) [50,60) [60,70) [70,80) [80,90) >=90"},
  };
  for (const auto& [bucketing, expected] : cases) {
    std::string joined;
    for (const std::string& label : bucketing.labels) joined += (joined.empty() ? "" : " ") + label;
    EXPECT_EQ(joined, expected);
    // The outer buckets are open-ended, so n cutoffs make n + 1 buckets: the nine frequency
    // labels, <1 to >=1000, need eight cutoffs.
    EXPECT_EQ(bucketing.size(), bucketing.cutoffs.size() + 1);
  }
}

// A value goes into the first bucket whose cutoff exceeds it: a cutoff starts its bucket.
TEST(Bucketing, CutoffsAreHalfOpen) {
  struct Case {
    Bucketing bucketing;
    double value;
    const char* label;
  };
  // Values crowd around the cutoffs, where an off-by-one would show. A single-number label still
  // covers a range: 4.5 is below the cutoff 5, so it stays in "4". Negative differences follow the
  // same rule: -5 starts its own bucket, while -6 remains in [-10,-5).
  const Case cases[] = {
      {frequencyBucketing(), 0, "<1"},
      {frequencyBucketing(), 1, "1"},
      {frequencyBucketing(), 4, "4"},
      {frequencyBucketing(), 4.5, "4"},
      {frequencyBucketing(), 5, "[5,10)"},
      {frequencyBucketing(), 10, "[10,100)"},
      {frequencyBucketing(), 999, "[100,1000)"},
      {frequencyBucketing(), 1000, ">=1000"},
      {referenceLengthBucketing(), 9, "<10"},
      {referenceLengthBucketing(), 10, "[10,20)"},
      {referenceLengthBucketing(), 60, ">=60"},
      {lengthDifferenceBucketing(), -21, "<-20"},
      {lengthDifferenceBucketing(), -20, "[-20,-10)"},
      {lengthDifferenceBucketing(), -6, "[-10,-5)"},
      {lengthDifferenceBucketing(), -5, "-5"},
      {lengthDifferenceBucketing(), 0, "0"},
      {lengthDifferenceBucketing(), 5, "5"},
      {lengthDifferenceBucketing(), 6, "[6,11)"},
      {lengthDifferenceBucketing(), 20, "[11,21)"},
      {lengthDifferenceBucketing(), 21, ">=21"},
      {sentenceScoreBucketing(), 9.999, "<10"},
      {sentenceScoreBucketing(), 89.99, "[80,90)"},
      {sentenceScoreBucketing(), 90, ">=90"},
      {sentenceScoreBucketing(), 100, ">=90"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.bucketing.labels[c.bucketing.bucketOf(c.value)], c.label) << c.value;
  }
}

}  // namespace
}  // namespace quorvan
