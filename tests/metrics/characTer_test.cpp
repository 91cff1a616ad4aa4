#include "metrics/characTer.h"

#include <gtest/gtest.h>

#include "metrics/metricHarness.h"

namespace quorvan {

namespace {

TEST(CharacTerTest, SegmentScores) {
  struct Case {
    const char* hyp;
    const char* ref;
    double score;
  };
  const Case cases[] = {
      // An empty side scores 1, also when both are empty; equal word lists score 0.
      {"", "", 1.0},
      {"", "a", 1.0},
      {"a b", "", 1.0},
      {"a  b", "a\tb", 0.0},
      // Both shifts of one word give "a b"; moving "b" costs its length: 1 / len("a b").
      {"b a", "a b", 1.0 / 3},
      // Four shifts tie at word distance 2; the greatest list, "b a a d", leads to the
      // reference with one shift of cost 1 (the least, "a a d b", would end at 3 / 7).
      {"a a b d", "b a d a", 1.0 / 7},
      // No word in common: the character distance alone, capped at 1.
      {"a b", "c d", 2.0 / 3},
      {"x", "a b c", 1.0},
  };
  for (const Case& c : cases) {
    MetricRun run(std::vector<Segment>{{c.hyp, {c.ref}}});
    const auto& metric = run.add<CharacTer>();
    run.run();
    EXPECT_DOUBLE_EQ(run.segmentScore(metric, 0), c.score) << c.hyp << " / " << c.ref;
  }
}

TEST(CharacTerTest, CorpusIsTheMeanOfSegments) {
  MetricRun run({{"b a", {"a b"}}, {"", {"a"}}, {"a", {"a"}}});
  const auto& metric = run.add<CharacTer>();
  run.run();
  EXPECT_DOUBLE_EQ(run.total(metric), (1.0 / 3 + 1 + 0) / 3);
  EXPECT_DOUBLE_EQ(run.sample(metric, {0, 2, 1}), (1.0 + 1 + 0) / 3);
}

}  // namespace

}  // namespace quorvan
