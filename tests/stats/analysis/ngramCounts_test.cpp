#include "stats/analysis/ngramCounts.h"

#include <gtest/gtest.h>

#include <cmath>

#include "metrics/metricHarness.h"

namespace quorvan {
namespace {

TEST(SentenceBleu, AddOneSmoothingAboveUnigrams) {
  struct Case {
    const char* candidate;
    const char* reference;
    double expected;
  };
  const Case cases[] = {
      {"a b c d", "a b c d", 100},
      // 3/4, (2+1)/(3+1), (1+1)/(2+1), (0+1)/(1+1)
      {"a b c x", "a b c d", 100 * std::pow(0.75 * 0.75 * (2.0 / 3) * 0.5, 0.25)},
      // Every order smoothed to 1; the brevity penalty alone: exp(1 - 4/2).
      {"a b", "a b c d", 100 * std::exp(-1.0)},
      // Clipped: the second a has no partner.
      {"a a", "a", 100 * std::pow(0.5 * (1.0 / 2), 0.25)},
      {"x y", "a b", 0},
      {"", "a b", 0},
  };
  Words words;
  ClippedNgrams counts;
  for (const Case& c : cases) {
    const auto candidate = words.words(c.candidate);
    const auto reference = words.words(c.reference);
    counts.count(candidate, reference);
    EXPECT_NEAR(sentenceBleu(counts, candidate.size(), reference.size()), c.expected, 1e-9)
        << c.candidate << " | " << c.reference;
  }
}

// Another rule of the run replaces add-1: "a b c x" against "a b c d" has 3/4, 2/3, 1/2 and
// no 4-gram match.
TEST(SentenceBleu, FollowsTheRunsSmoothing) {
  using Method = BleuSmoothing::Method;
  struct Case {
    BleuSmoothing rule;
    double expected;
  };
  const double matched = 0.75 * (2.0 / 3) * 0.5;
  const Case cases[] = {
      {{Method::ADD_K, 2}, 100 * std::pow(0.75 * 0.8 * 0.75 * (2.0 / 3), 0.25)},
      {{Method::EXP, 0}, 100 * std::pow(matched * 0.5, 0.25)},
      {{Method::FLOOR, 0.1}, 100 * std::pow(matched * 0.1, 0.25)},
      {{Method::NONE, 0}, 0},
  };
  Words words;
  ClippedNgrams counts;
  const auto candidate = words.words("a b c x");
  const auto reference = words.words("a b c d");
  counts.count(candidate, reference);
  for (const Case& c : cases) {
    EXPECT_NEAR(sentenceBleu(counts, 4, 4, c.rule), c.expected, 1e-9)
        << BleuSmoothing::nameOf(c.rule.method) << ' ' << c.rule.value;
  }
}

}  // namespace
}  // namespace quorvan
