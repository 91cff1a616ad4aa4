#include "metrics/ribes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "metrics/metricHarness.h"
#include "util/diagnostics.h"

namespace quorvan {

namespace {

TEST(RibesTest, SegmentScores) {
  struct Case {
    const char* hyp;
    std::vector<const char*> refs;
    double score;
  };
  const Case cases[] = {
      {"a b c", {"a b c"}, 1.0},
      // Each word once on each side: aligned 1, 0; no pair ascends.
      {"a b", {"b a"}, 0.0},
      // "a" twice: its left neighbours "x a" and "y a" make it unique (aligned 2, 3, 0, 1) ...
      {"x a y a", {"y a x a"}, 1.0 / 3},
      // ... or its right neighbours "a x" and "a y".
      {"a x a y", {"a y a x"}, 1.0 / 3},
      // The second "a" has no unique context: aligned 0, 1 of three words, reference of four.
      {"a b a", {"a b x a"}, std::pow(2.0 / 3, 0.25) * std::pow(std::exp(1 - 4.0 / 3), 0.10)},
      // One aligned word: only a one-word reference scores it.
      {"a x y", {"a"}, std::pow(1.0 / 3, 0.25)},
      {"a x", {"a z"}, 0.0},
      {"", {"a"}, 0.0},
      // Several references: the best.
      {"a b", {"b a", "a b", "b"}, 1.0},
  };
  for (const Case& c : cases) {
    MetricRun run(std::vector<Segment>{{c.hyp, c.refs}});
    const auto& metric = run.add<Ribes>();
    run.run();
    EXPECT_DOUBLE_EQ(run.segmentScore(metric, 0), c.score) << c.hyp;
  }
}

TEST(RibesTest, EmptyReferences) {
  const std::vector<Segment> segments = {
      {"a b", {"a b", "b a"}}, {"a b", {"", " "}}, {"a b", {"", "b a"}}};
  {
    MetricRun run(segments);
    run.add<Ribes>(false);
    try {
      run.run();
      FAIL() << "an empty reference accepted";
    } catch (const Refusal& refusal) {
      EXPECT_EQ(refusal.lines(),
                "ERROR: RIBES: line 2 of reference 1 is an empty reference; --ribes-skip-empty "
                "leaves empty references out\n");
    }
  }
  MetricRun run(segments);
  const auto& metric = run.add<Ribes>(true);
  run.run();
  // The second segment is left out of the mean; the third is scored against "b a" alone.
  EXPECT_DOUBLE_EQ(run.total(metric), (1.0 + 0.0) / 2);
}

}  // namespace

}  // namespace quorvan
