#include "metrics/eed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "metrics/metricHarness.h"
#include "util/support.h"

namespace quorvan {

namespace {

TEST(EedTest, EnglishPreprocessing) {
  struct Case {
    const char32_t* text;
    const char32_t* expected;
  };
  const Case cases[] = {
      // A title, a blank and any one character become the title and a full stop.
      {U"Dr Ellen", U"Dr.llen"},
      {U"Mrs Smith", U"Mrs.mith"},
      {U"Mr Mrs", U"Mr.rs"},
      {U"Dr. Who", U"Dr. Who"},
      {U"DrX Prof", U"DrX Prof"},
      // Marks get a blank before them; trailing white space goes, leading white space stays.
      {U"Hi, you!  ", U"Hi , you !"},
      {U"  a\u00a0\tb", U" a b"},
      // Digits rejoin only across blanks on both sides, left to right.
      {U"3.5", U"3 .5"},
      {U"3 . 5 and 1 , 2 , 3", U"3.5 and 1,2 , 3"},
      {U"e. g. i. e. U. S.", U"e.g. e.g. U.S."},
  };
  string_T out, spare;
  for (const Case& c : cases) {
    Eed::preprocess(c.text, out, spare);
    EXPECT_EQ(out, c.expected) << toUtf8(c.text);
  }
}

TEST(EedTest, SegmentScores) {
  struct Case {
    const char* hyp;
    const char* ref;
    float score;
  };
  const Case cases[] = {
      {"", "", 0.0f},
      {"hello world", "hello world", 0.0f},
      // Made equal by the title rule.
      {"Dr Ellen", "Dr.llen", 0.0f},
      // " a " against " b ": one edit; hypothesis position 1 is visited twice and position 2
      // never, coverage 2.
      {"a", "b", (1.0f + 0.3f * 2) / (3.0f + 0.3f * 2)},
  };
  for (const Case& c : cases) {
    MetricRun run(std::vector<Segment>{{c.hyp, {c.ref}}});
    const auto& metric = run.add<Eed>();
    run.run();
    EXPECT_EQ(run.segmentScore(metric, 0), static_cast<double>(c.score)) << c.hyp;
  }
}

// The distance as the definition reads, one row and one cell at a time.
float rowByRowDistance(stringView_T hypText, stringView_T refText) {
  const string_T hyp = U" " + string_T(hypText) + U" ";
  const string_T ref = U" " + string_T(refText) + U" ";
  const size_t n = hyp.size();
  std::vector<float> row(n + 1, 1.0f);
  row[0] = 0.0f;
  std::vector<float> next(n + 1);
  std::vector<int> visits(n + 1);
  for (const char_T r : ref) {
    next[0] = row[0] + 1.0f;
    float minimum = std::trunc(next[0]);
    size_t at = 0;
    for (size_t i = 1; i <= n; ++i) {
      next[i] = std::min(
          {next[i - 1] + 0.2f, row[i - 1] + (hyp[i - 1] == r ? 0.0f : 1.0f), row[i] + 1.0f});
      if (next[i] < minimum) {
        minimum = std::trunc(next[i]);
        at = i;
      }
    }
    ++visits[at];
    if (r == U' ') {
      const float cap = next[at] + 2.0f;
      for (float& cell : next) cell = std::min(cell, cap);
    }
    row.swap(next);
  }
  int coverage = 0;
  for (size_t i = 1; i <= n; ++i) coverage += visits[i] == 0 ? 1 : visits[i] - 1;
  const float penalty = 0.3f * static_cast<float>(coverage);
  return std::min(1.0f, (row[n] + penalty) / (static_cast<float>(ref.size()) + penalty));
}

// Texts of every length around the vector kernel's block and lane sizes: words longer than a
// block, runs of blanks, characters beyond the Basic Multilingual Plane, and references that
// consecutive segments share or not.
TEST(EedTest, EverySegmentScoreAsRowByRow) {
  const std::vector<std::string> pieces = {"a",      "b",          " ", "  ",  "abcdefghijk",
                                           "\u00fc", "\U0001F600", ".", "Dr ", "ab ab"};
  std::mt19937 random(28);
  auto text = [&] {
    std::string result;
    const size_t length = random() % 4 == 0 ? random() % 120 : random() % 12;
    for (size_t i = 0; i < length; ++i) result += pieces[random() % pieces.size()];
    return result;
  };
  std::vector<std::string> hyps;
  std::vector<std::string> refs;
  for (int i = 0; i < 300; ++i) {
    hyps.push_back(text());
    refs.push_back(i % 3 == 1 ? refs.back() : text());
  }
  std::vector<Segment> segments;
  for (size_t i = 0; i < hyps.size(); ++i) segments.push_back({hyps[i].c_str(), {refs[i].c_str()}});
  MetricRun run(segments);
  const auto& metric = run.add<Eed>();
  run.run();
  // The run takes the widest vectors the processor has; the narrow ones serve the others.
  Eed::Scratch narrow;
  string_T hyp, ref, spare;
  for (size_t i = 0; i < segments.size(); ++i) {
    Eed::preprocess(adjustType(hyps[i]), hyp, spare);
    Eed::preprocess(adjustType(refs[i]), ref, spare);
    const float expected = rowByRowDistance(hyp, ref);
    EXPECT_EQ(run.segmentScore(metric, i), static_cast<double>(expected))
        << hyps[i] << " | " << refs[i];
    EXPECT_EQ(Eed::narrowDistance(hyp, ref, narrow), expected) << hyps[i] << " | " << refs[i];
  }
}

}  // namespace

}  // namespace quorvan
