#include "metrics/eed.h"

#include <gtest/gtest.h>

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

}  // namespace

}  // namespace quorvan
