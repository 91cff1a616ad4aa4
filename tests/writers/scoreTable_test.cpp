#include "writers/scoreTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvan {

namespace {

MetricInfo scored(double score, bool baseline = false, double p = 1) {
  MetricInfo info;
  info.MTrating = score;
  info.baseline = baseline;
  if (!baseline) info.pairedBootstrap = PairedBootstrap{p, score, 0};
  return info;
}

// Three systems, the baseline "b_1" in the middle; "c|x" differs from it under both metrics,
// "a" only under BLEU. TER points down, so the order of the rows comes from BLEU alone.
RunResult threeSystems() {
  RunResult result;
  result.systemNames = {U"a", U"b_1", U"c|x"};
  result.numOfCandidates = 3;
  result.metrics = {
      {U"BLEU", false, {scored(0.25, false, 0.01), scored(0.2, true), scored(0.3, false, 0.001)}},
      {U"TER", true, {scored(0.5, false, 0.2), scored(0.55, true), scored(0.45, false, 0.04)}},
  };
  MetricInfo& interval = result.metrics[0].systems[2];
  interval.hasInterval = true;
  interval.lowerMTrating = 0.28;
  interval.upperMTrating = 0.33;
  return result;
}

TEST(ScoreTable, EachStyle) {
  const RunResult result = threeSystems();
  const struct {
    TableStyle style;
    const char* table;
  } cases[] = {
      {TableStyle::TEXT,
       "System         BLEU   TER\n"
       "c|x     0.3 \u00b1 0.025  0.45  *\n"
       "a              0.25   0.5\n"
       "b_1             0.2  0.55  baseline\n"},
      {TableStyle::MARKDOWN,
       "| System | BLEU | TER |  |\n|---|---:|---:|---|\n| c\\|x | 0.3 \u00b1 0.025 | 0.45 | * |\n"
       "| a | 0.25 | 0.5 |  |\n| b_1 | 0.2 | 0.55 | baseline |\n"},
      {TableStyle::LATEX,
       "\\begin{tabular}{lrrl}\n\\hline\nSystem & BLEU & TER &  \\\\\n\\hline\n"
       "c|x & 0.3 $\\pm$ 0.025 & 0.45 & * \\\\\na & 0.25 & 0.5 &  \\\\\n"
       "b\\_1 & 0.2 & 0.55 & baseline \\\\\n\\hline\n\\end{tabular}\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(ScoreTable(c.style, 4).write(result, {}), c.table);
}

TEST(ScoreTable, EveryPairAddsClustersAndDecidesTheMarks) {
  RunResult result = threeSystems();
  // Without paired tests there is no baseline column.
  for (MetricResults& metric : result.metrics) {
    for (MetricInfo& info : metric.systems) {
      info.baseline = false;
      info.pairedBootstrap.reset();
    }
  }
  EXPECT_EQ(ScoreTable(TableStyle::TEXT, 2).write(result, {}),
            "System         BLEU   TER\nc|x     0.3 \u00b1 0.025  0.45\na              0.25   0.5\n"
            "b_1             0.2  0.55\n");
  result.metrics[0].systems[1].baseline = true;
  // Every pair: (a, b), (a, c), (b, c); a differs from the baseline b in both, c in neither.
  std::vector<MetricComparisons> comparisons(2);
  for (size_t m = 0; m < 2; ++m) {
    comparisons[m].systems = 3;
    for (const auto& [a, b] : {std::pair{0, 1}, {0, 2}, {1, 2}}) {
      PairComparison& pair = comparisons[m].pairs.emplace_back();
      pair.first = a;
      pair.second = b;
      pair.bootstrapAdjustedP = a == 0 && b == 1 ? 0.01 : 0.5;
    }
    comparisons[m].ranking = {{2, 1}, {3, 2}, {1, 1}};
  }
  EXPECT_EQ(ScoreTable(TableStyle::MARKDOWN, 4).write(result, comparisons),
            "| System | BLEU | TER |  |\n|---|---:|---:|---|\n"
            "| c\\|x | 0.3 \u00b1 0.025 (1) | 0.45 (1) |  |\n| a | 0.25 (1) | 0.5 (1) | * |\n"
            "| b_1 | 0.2 (2) | 0.55 (2) | baseline |\n");
}

}  // namespace

}  // namespace quorvan
