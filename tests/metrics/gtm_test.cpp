#include "metrics/gtm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "metrics/distanceFixture.h"

namespace {

class GTMTest : public ::testing::Test, public DistanceFixture {
 protected:
  double rating(const char* exponent, const std::string& cand,
                const std::vector<std::string>& refs) {
    GTM metric(exponent);
    return total(metric, {{cand, refs}});
  }
};

TEST_F(GTMTest, NameAndExponentFromTheText) {
  struct Case {
    const char* text;
    const char* name;
    double exponent;
  };
  const Case cases[] = {{"1", "GTM", 1.0},       {"1.0", "GTM", 1.0},
                        {"2", "GTM_e=2", 2.0},   {"0", "GTM_e=0", 1.0},
                        {"abc", "GTM_e=abc", 1.0}, {"1.5x", "GTM_e=1.5x", 1.5},
                        {"2e1", "GTM_e=2e1", 20.0}, {".5", "GTM_e=.5", 0.5},
                        // only a decimal number counts: not the other forms of strtod
                        {"nan", "GTM_e=nan", 1.0}, {"inf", "GTM_e=inf", 1.0},
                        {"0x2", "GTM_e=0x2", 1.0}, {"2e", "GTM_e=2e", 2.0}};
  for (const Case& c : cases) {
    GTM metric(c.text);
    EXPECT_EQ(metric.getName(), adjustType(c.name)) << c.text;
    EXPECT_EQ(metric.getExponent(), c.exponent) << c.text;
  }
}

// With exponent 1 the score is min(average reference length, M), M summing per word
// min(candidate count, count over all references), whatever the run order.
TEST_F(GTMTest, ExponentOneScoresTheCappedMatchCount) {
  struct Case {
    const char* cand;
    std::vector<std::string> refs;
    double rating;
  };
  const Case cases[] = {
      {"a b c d", {"a b c d"}, 1.0},
      {"a b c d", {"c d a b"}, 1.0},
      {"a b x y", {"b a z"}, 2 * (2.0 / 4) * (2.0 / 3) / (2.0 / 4 + 2.0 / 3)},
      // matching 2.5 (the last run cut to half a word) over 4 words and 2.5 reference words
      {"a a a a", {"a a a a", "b"}, 2 * 0.625 * 1.0 / 1.625},
      // the recall divides by the untruncated average 1.75, so the rating stays below 1
      {"a a", {"a", "a a", "a a", "a a"}, 2 * 0.875 * 1.0 / 1.875},
      {"", {"a b"}, 0.0},
      {"x y", {"a b"}, 0.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(rating("1", c.cand, c.refs), c.rating) << c.cand;
}

TEST_F(GTMTest, ExponentTwoTakesTheLongestRunsFirst) {
  EXPECT_DOUBLE_EQ(rating("2", "a b c d", {"a b c d"}), 1.0);
  // two runs of two: sqrt(2^2 + 2^2) matched words
  EXPECT_DOUBLE_EQ(rating("2", "a b c d", {"c d a b"}), std::sqrt(8.0) / 4);
  // the longest run "b c d" is taken, so the lone "a" is left over
  EXPECT_DOUBLE_EQ(rating("2", "a b c d", {"b c d a"}), std::sqrt(10.0) / 4);
}

TEST_F(GTMTest, TheDelimiterKeepsRunsInsideOneReference) {
  GTM metric("2");
  const auto cand = words("x y");
  auto joined = words("a x");
  joined.push_back(metric.getDelimiter());
  const auto second = words("y b");
  joined.insert(joined.end(), second.begin(), second.end());
  joined.push_back(metric.getDelimiter());
  GTMMatcher matcher;
  matcher.initHitRuns(cand, joined);
  const auto& runs = matcher.getRuns();
  EXPECT_EQ(runs.size(), 2u);
  EXPECT_TRUE(std::all_of(runs.begin(), runs.end(), [](const auto& r) { return r.second == 1; }));
  // one word of each reference matched: sqrt(1 + 1) over 2 candidate and 2 reference words
  EXPECT_DOUBLE_EQ(rating("2", "x y", {"a x", "y b"}), std::sqrt(2.0) / 2);
}

TEST_F(GTMTest, RunsOfEveryLengthFromEveryStartLongestFirst) {
  GTMMatcher matcher;
  matcher.initHitRuns(words("a b c"), words("a b c"));
  // cells 0, 4 and 8 lie on one diagonal of a 3 x 3 grid
  EXPECT_EQ(matcher.getRuns(), (std::vector<std::pair<int, int>>{
                                   {0, 3}, {0, 2}, {4, 2}, {0, 1}, {4, 1}, {8, 1}}));
  EXPECT_EQ(matcher.rightMost(0), 8);
  EXPECT_EQ(matcher.runLength(0, 8), 3);
  EXPECT_THROW(matcher.p2i(3, 0), std::out_of_range);
  EXPECT_THROW(matcher.i2p(-1), std::out_of_range);
  EXPECT_THROW(matcher.runLength(0, 1), std::out_of_range);
}

TEST_F(GTMTest, TotalIsTheFMeasureOfSummedCounts) {
  GTM metric("1");
  // matches 2 + 0, candidate words 2 + 2, reference words 2 + 4
  const double prec = 2.0 / 4, rec = 2.0 / 6;
  EXPECT_DOUBLE_EQ(total(metric, {{"a b", {"a b"}}, {"x y", {"c d e f"}}}),
                   2 * prec * rec / (prec + rec));
}

}  // namespace
