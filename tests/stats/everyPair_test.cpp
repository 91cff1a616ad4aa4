#include "stats/everyPair.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "metrics/importedScores.h"
#include "stats/humanAgreement.h"

namespace quorvan {

namespace {

// matches / length, so that a system's score depends on how its segments weigh.
class PrecisionMetric : public Metric {
 public:
  size_t statisticsSize() const override { return 2; }
  void computeStatistics(const SegmentInput&, MetricScratch*, double*) const override {}
  double score(const double* sums) const override { return ratioOrZero(sums[0], sums[1]); }
};

// Statistics per metric, then per system, as runPairedTests takes them: the same segment scores as
// a precision over one-word segments and as an imported mean of lower-is-better scores.
struct Systems {
  PrecisionMetric precision;
  std::unique_ptr<ImportedScores> imported;
  std::vector<Metric*> metrics;
  std::vector<SegmentStatistics> statistics;
};

// Hard and easy segments alike for every system, and noise of its own that averages out over
// every ten segments, so that the systems' scores differ by their skills alone.
std::unique_ptr<Systems> noisySystems(size_t systems, size_t segments,
                                      const std::vector<double>& skill) {
  auto made = std::make_unique<Systems>();
  std::vector<std::vector<double>> imported;
  std::vector<SegmentStatistics> precision;
  for (size_t j = 0; j < systems; ++j) {
    SegmentStatistics& own = precision.emplace_back(segments, 2);
    std::vector<double>& scores = imported.emplace_back();
    for (size_t i = 0; i < segments; ++i) {
      const double score = skill[j] + static_cast<double>(i * 37 % 100) / 400 +
                           static_cast<double>((i * 7 + j * 3) % 10) / 10;
      own.row(i)[0] = score;
      own.row(i)[1] = 1;
      scores.push_back(-score);
    }
  }
  made->imported = std::make_unique<ImportedScores>("ext", true, std::move(imported), "0");
  made->metrics = {&made->precision, made->imported.get()};
  made->statistics = std::move(precision);
  for (size_t j = 0; j < systems; ++j) {
    SegmentStatistics& own = made->statistics.emplace_back(segments, 2);
    for (size_t i = 0; i < segments; ++i) made->imported->fillStatistics(j, i, own.row(i));
  }
  return made;
}

double scoreOf(const Systems& made, size_t m, size_t j) {
  const size_t systems = made.statistics.size() / made.metrics.size();
  std::vector<double> sums(2);
  made.statistics[m * systems + j].sum(sums.data());
  return made.metrics[m]->score(sums.data());
}

TEST(EveryPair, EachPairIsTheSingleBaselineTestOnTheSameDraws) {
  const size_t systems = 4;
  const auto made = noisySystems(systems, 70, {0.5, 0.52, 0.6, 0.3});
  EveryPairPlan plan;
  plan.tests.bootstrapSamples = 200;
  plan.tests.randomizationTrials = 300;
  plan.tests.threads = 3;
  // Two resamples' draws at a time: the outcome does not depend on it.
  plan.tests.drawsAtOnce = 150;
  const std::vector<MetricComparisons> all = runEveryPair(made->metrics, made->statistics, plan);
  ASSERT_EQ(all.size(), 2u);
  for (size_t a = 0; a < systems; ++a) {
    PairedTestPlan single = plan.tests;
    single.baseline = a;
    std::vector<MetricResults> results(2);
    for (MetricResults& metric : results) metric.systems.resize(systems);
    runPairedTests(made->metrics, made->statistics, single, results);
    for (size_t m = 0; m < 2; ++m) {
      for (size_t b = 0; b < systems; ++b) {
        if (b == a) continue;
        const PairComparison& pair = all[m].pair(a, b);
        const MetricInfo& alone = results[m].systems[b];
        EXPECT_EQ(pair.bootstrapP, alone.pairedBootstrap->p) << a << b << m;
        EXPECT_EQ(pair.randomizationP, alone.pairedRandomizationP) << a << b << m;
        EXPECT_EQ(pair.bootstrapAdjustedP, pair.bootstrapP);
        EXPECT_EQ(pair.difference, scoreOf(*made, m, pair.first) - scoreOf(*made, m, pair.second));
      }
    }
  }
  // The imported scores are the precision's segment scores turned round: the same p-values.
  for (size_t k = 0; k < all[0].pairs.size(); ++k) {
    EXPECT_EQ(all[1].pairs[k].bootstrapP, all[0].pairs[k].bootstrapP) << k;
    EXPECT_EQ(all[1].pairs[k].randomizationP, all[0].pairs[k].randomizationP) << k;
    EXPECT_EQ(all[1].pairs[k].difference, -all[0].pairs[k].difference) << k;
  }
  // The pairs in order (0, 1), (0, 2), ..., (2, 3).
  ASSERT_EQ(all[0].pairs.size(), 6u);
  EXPECT_EQ(all[0].pairs[2].first, 0u);
  EXPECT_EQ(all[0].pairs[3].first, 1u);
  EXPECT_EQ(all[0].pairs[5].second, 3u);
}

TEST(EveryPair, ClustersSplitAtSignificantlyWorseSystems) {
  // Two close pairs far apart, and a fifth system far below: three clusters by score order.
  const auto made = noisySystems(5, 300, {0.8, 0.2, 0.79, 0.21, 0.5});
  EveryPairPlan plan;
  plan.tests.bootstrapSamples = 300;
  plan.correction = Correction::HOLM;
  const std::vector<MetricComparisons> all = runEveryPair(made->metrics, made->statistics, plan);
  const std::vector<RankedSystem>& precision = all[0].ranking;
  EXPECT_EQ(precision[0].rank, 1u);
  EXPECT_EQ(precision[2].rank, 2u);
  EXPECT_EQ(precision[4].rank, 3u);
  EXPECT_EQ(precision[3].rank, 4u);
  EXPECT_EQ(precision[1].rank, 5u);
  const size_t clusters[] = {1, 3, 1, 3, 2};
  for (size_t j = 0; j < 5; ++j) EXPECT_EQ(precision[j].cluster, clusters[j]) << j;
  // The imported metric points down (lower is better) and ranks the same systems the same way.
  for (size_t j = 0; j < 5; ++j) EXPECT_EQ(all[1].ranking[j].cluster, clusters[j]) << j;
  EXPECT_GT(all[0].pair(0, 1).difference, 0);
  EXPECT_LT(all[1].pair(0, 1).difference, 0);
}

TEST(RankingClusters, TheHeadOfTheClusterDecides) {
  // b is not significantly worse than a, c is worse than a but not than b: c still opens a new
  // cluster, since it is compared with the cluster's best system.
  const std::vector<double> scores{3, 2, 1, 0.5};
  auto differ = [](size_t x, size_t y) { return (x == 0 && y >= 2) || (x == 2 && y == 3); };
  const std::vector<RankedSystem> ranking = rankingClusters(scores, false, differ);
  const size_t clusters[] = {1, 1, 2, 3};
  for (size_t j = 0; j < 4; ++j) {
    EXPECT_EQ(ranking[j].rank, j + 1);
    EXPECT_EQ(ranking[j].cluster, clusters[j]) << j;
  }
  // Lower is better: the order turns round.
  EXPECT_EQ(bestFirst(scores, true), (std::vector<size_t>{3, 2, 1, 0}));
  EXPECT_EQ(bestFirst({1, 2, 1}, false), (std::vector<size_t>{1, 0, 2}));
}

TEST(PValueCorrection, HolmAndBonferroniOnATable) {
  const std::vector<double> raw{0.01, 0.04, 0.03, 0.005, 0.5};
  const struct {
    Correction correction;
    std::vector<double> adjusted;
  } cases[] = {
      {Correction::NONE, raw},
      {Correction::BONFERRONI, {0.05, 0.2, 0.15, 0.025, 1}},
      // Sorted 0.005 0.01 0.03 0.04 0.5 times 5 4 3 2 1: 0.025 0.04 0.09 0.08 0.5, kept rising.
      {Correction::HOLM, {0.04, 0.09, 0.09, 0.025, 0.5}},
  };
  for (const auto& c : cases) {
    const std::vector<double> got = adjustPValues(raw, c.correction);
    ASSERT_EQ(got.size(), raw.size());
    for (size_t k = 0; k < raw.size(); ++k) {
      EXPECT_NEAR(got[k], c.adjusted[k], 1e-15) << correctionName(c.correction) << k;
    }
  }
  EXPECT_EQ(adjustPValues({0.6, 0.7}, Correction::HOLM), (std::vector<double>{1, 1}));
  EXPECT_EQ(correctionNamed("holm"), Correction::HOLM);
  EXPECT_FALSE(correctionNamed("Holm"));
}

TEST(HumanAgreement, KocmiCurves) {
  const struct {
    const char* metric;
    double delta;
    double percent;
  } cases[] = {
      {"BLEU", 1, 63.99},
      {"BLEU", -1, 63.99},
      {"chrF2", 2, 83.96},
      {"comet22", 0, 48.112},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(humanAgreement(c.metric, c.delta)) << c.metric;
    EXPECT_NEAR(*humanAgreement(c.metric, c.delta), c.percent, 0.005) << c.metric;
  }
  EXPECT_FALSE(humanAgreement("TER", 1));
}

}  // namespace

}  // namespace quorvan
