/*
 * Checks the two triangular tables PairMatrix appends to a string: significance marks and human
 * agreement. Rows come best system first, and each row has one cell for every system above it, so
 * the top row has none. Both tests share one hand-made result of three systems.
 */
#include "writers/pairMatrix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvan {

namespace {

// BLEU of three systems, c > a > b by 1 and 2 points; only (c, b) differs significantly.
struct ThreeSystems {
  RunResult result;
  std::vector<MetricComparisons> comparisons{1};

  ThreeSystems() {
    result.systemNames = {U"a", U"b", U"c"};
    result.pairedBootstrapSize = 100;
    result.metrics = {{U"BLEU", false, std::vector<MetricInfo>(3)}};
    const double scores[] = {0.21, 0.2, 0.22};
    for (size_t j = 0; j < 3; ++j) result.metrics[0].systems[j].MTrating = scores[j];
    MetricComparisons& pairs = comparisons[0];
    pairs.systems = 3;
    // The p-values are already adjusted, so they are compared as they stand: 0.01 gives a star,
    // 0.2 and 0.3 a dot.
    for (const auto& [a, b, p] : {std::tuple{0, 1, 0.3}, {0, 2, 0.2}, {1, 2, 0.01}}) {
      PairComparison& pair = pairs.pairs.emplace_back();
      pair.first = a;
      pair.second = b;
      pair.difference = scores[a] - scores[b];
      pair.bootstrapAdjustedP = p;
    }
    // One rank and cluster per system in the order a, b, c, not in rank order: c is first, and b
    // is alone in cluster 2.
    pairs.ranking = {{2, 1}, {3, 2}, {1, 1}};
  }
};

TEST(PairMatrix, MarksWorseSystemsBelowTheBetterOnes) {
  const ThreeSystems three;
  std::string out;
  PairMatrix({U"a", U"b", U"c"}, 1, 4)
      .writeTest(out, three.result, three.comparisons, Correction::HOLM, true);
  EXPECT_NE(out.find("(100 resamples), p-values adjusted by holm:\n"), std::string::npos) << out;
  EXPECT_NE(out.find("c:\t      BLEU:\t  1   1        0.22\n"
                     "a:\t      BLEU:\t  2   1        0.21  .\n"
                     "b:\t      BLEU:\t  3   2         0.2  * .\n(higher is better)\n"),
            std::string::npos)
      << out;
}

TEST(PairMatrix, HumanAgreementOfEachDifference) {
  const ThreeSystems three;
  std::string out;
  // Row b reads 77.16 against c, 0.02 apart, then 63.99 against a, 0.01 apart.
  PairMatrix({U"a", U"b", U"c"}, 1, 4).writeHumanAgreement(out, three.result, three.comparisons);
  // One BLEU point is 63.99 %, two are 77.16 %.
  EXPECT_NE(out.find("a:\t      BLEU:\t  2   1        0.21  63.99\n"
                     "b:\t      BLEU:\t  3   2         0.2  77.16 63.99\n"),
            std::string::npos)
      << out;
  std::string none;
  RunResult ter = three.result;
  // Only the name changes, which is enough to leave the metric without a curve and the output
  // empty.
  ter.metrics[0].name = U"TER";
  PairMatrix({U"a", U"b", U"c"}, 1, 4).writeHumanAgreement(none, ter, three.comparisons);
  EXPECT_EQ(none, "");
}

}  // namespace

}  // namespace quorvan
