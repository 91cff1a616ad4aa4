#include "stats/pairedTests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace quorvan {

namespace {

// errors / length, as the error rates score.
class RatioMetric : public Metric {
 public:
  size_t statisticsSize() const override { return 2; }
  void computeStatistics(const SegmentInput&, MetricScratch*, double*) const override {}
  double score(const double* sums) const override { return sums[1] == 0 ? 0 : sums[0] / sums[1]; }
  bool lowerIsBetter() const override { return true; }
};

// Weighs every column differently, so that a column added to the wrong place shows.
class WeighedMetric : public Metric {
 public:
  size_t statisticsSize() const override { return 5; }
  void computeStatistics(const SegmentInput&, MetricScratch*, double*) const override {}
  double score(const double* sums) const override {
    double total = 0;
    for (size_t c = 0; c < 5; ++c)
      total += std::log1p(std::fabs(sums[c])) * static_cast<double>(c + 1);
    return total;
  }
};

// Statistics per metric, then per system, as a run keeps them.
struct Evaluation {
  std::vector<std::unique_ptr<Metric>> owned;
  std::vector<Metric*> metrics;
  std::vector<SegmentStatistics> statistics;
  size_t systems = 0;

  const SegmentStatistics& of(size_t m, size_t j) const { return statistics[m * systems + j]; }

  std::vector<MetricResults> results() const {
    std::vector<MetricResults> results(metrics.size());
    for (MetricResults& metric : results) metric.systems.resize(systems);
    return results;
  }
  std::vector<MetricResults> run(const PairedTestPlan& plan) const {
    std::vector<MetricResults> outcome = results();
    runPairedTests(metrics, statistics, plan, outcome);
    return outcome;
  }
};

// Systems that agree with system 0 on a third of the groups of four segments, so that those swap to
// no effect, and on another third in every column but the very last one; integer values unless
// fractions are asked for.
Evaluation randomEvaluation(size_t segments, size_t systems, bool fractions, unsigned seed) {
  Evaluation evaluation;
  evaluation.owned.push_back(std::make_unique<RatioMetric>());
  evaluation.owned.push_back(std::make_unique<WeighedMetric>());
  for (const auto& metric : evaluation.owned) evaluation.metrics.push_back(metric.get());
  evaluation.systems = systems;
  std::mt19937 random(seed);
  for (size_t m = 0; m < evaluation.metrics.size(); ++m) {
    const size_t width = evaluation.metrics[m]->statisticsSize();
    for (size_t j = 0; j < systems; ++j) {
      SegmentStatistics& stats = evaluation.statistics.emplace_back(segments, width);
      for (size_t i = 0; i < segments; ++i) {
        for (size_t c = 0; c < width; ++c) {
          const bool lastColumn = m + 1 == evaluation.metrics.size() && c + 1 == width;
          const bool likeBaseline =
              j > 0 && ((i / 4) % 3 == 0 || ((i / 4) % 3 == 1 && !lastColumn));
          const double value = static_cast<double>(random() % 20) +
                               (fractions ? static_cast<double>(random() % 1000) / 997 : 0);
          stats.row(i)[c] =
              likeBaseline ? evaluation.statistics[evaluation.statistics.size() - 1 - j].row(i)[c]
                           : value;
        }
      }
    }
  }
  return evaluation;
}

// The tests as their definitions read, summing every pseudo-system and resample directly.
std::vector<MetricResults> directTests(const Evaluation& e, const PairedTestPlan& plan) {
  std::vector<MetricResults> outcome = e.results();
  const size_t segments = e.statistics.front().segments();
  const size_t base = plan.baseline;
  auto total = [&](size_t m, size_t j, auto weightOf) {
    std::vector<double> sums(e.metrics[m]->statisticsSize(), 0.0);
    for (size_t i = 0; i < segments; ++i) {
      const double weight = weightOf(i);
      if (weight == 0) continue;
      for (size_t c = 0; c < sums.size(); ++c) sums[c] += weight * e.of(m, j).row(i)[c];
    }
    return e.metrics[m]->score(sums.data());
  };
  auto observed = [&](size_t m, size_t j) {
    auto whole = [](size_t) { return 1.0; };
    return std::fabs(total(m, base, whole) - total(m, j, whole));
  };
  const size_t samples = static_cast<size_t>(plan.bootstrapSamples);
  // scores[m][j][r]
  std::vector<std::vector<std::vector<double>>> scores(e.metrics.size(),
                                                       std::vector<std::vector<double>>(e.systems));
  PairedDraws draws(plan.seed);
  for (size_t r = 0; r < samples; ++r) {
    std::vector<int> counts(segments, 0);
    for (size_t d = 0; d < segments; ++d) ++counts[draws.index(segments)];
    for (size_t m = 0; m < e.metrics.size(); ++m) {
      for (size_t j = 0; j < e.systems; ++j) {
        scores[m][j].push_back(total(m, j, [&](size_t i) { return double(counts[i]); }));
      }
    }
  }
  for (size_t m = 0; m < e.metrics.size(); ++m) {
    for (size_t j = 0; j < e.systems && samples > 0; ++j) {
      if (j == base) continue;
      std::vector<double> own = scores[m][j];
      double mean = 0;
      double meanDifference = 0;
      for (size_t r = 0; r < samples; ++r) {
        mean += own[r];
        meanDifference += std::fabs(scores[m][base][r] - own[r]);
      }
      mean /= samples;
      meanDifference /= samples;
      size_t reached = 0;
      bool spread = false;
      for (size_t r = 0; r < samples; ++r) {
        const double difference = std::fabs(scores[m][base][r] - own[r]);
        if (difference - meanDifference >= observed(m, j)) ++reached;
        spread = spread || difference != std::fabs(scores[m][base][0] - own[0]);
      }
      std::sort(own.begin(), own.end());
      const size_t k = samples / 40;
      const double p = spread ? (reached + 1.0) / (samples + 1.0) : 1;
      outcome[m].systems[j].pairedBootstrap =
          PairedBootstrap{p, mean, (own[samples - k - 1] - own[k]) / 2};
    }
  }
  const size_t trials = static_cast<size_t>(plan.randomizationTrials);
  for (size_t j = 0; j < e.systems && trials > 0; ++j) {
    if (j == base) continue;
    PairedDraws coins(plan.seed);
    std::vector<size_t> reached(e.metrics.size(), 0);
    for (size_t t = 0; t < trials; ++t) {
      std::vector<bool> swap(segments);
      for (size_t w = 0; w * 64 < segments; ++w) {
        const std::uint64_t word = coins.coins();
        for (size_t b = 0; b < 64 && w * 64 + b < segments; ++b) swap[w * 64 + b] = (word >> b) & 1;
      }
      for (size_t m = 0; m < e.metrics.size(); ++m) {
        std::vector<double> a(e.metrics[m]->statisticsSize(), 0.0);
        std::vector<double> b = a;
        for (size_t i = 0; i < segments; ++i) {
          for (size_t c = 0; c < a.size(); ++c) {
            a[c] += (swap[i] ? e.of(m, j) : e.of(m, base)).row(i)[c];
            b[c] += (swap[i] ? e.of(m, base) : e.of(m, j)).row(i)[c];
          }
        }
        const double difference =
            std::fabs(e.metrics[m]->score(a.data()) - e.metrics[m]->score(b.data()));
        if (difference >= observed(m, j)) ++reached[m];
      }
    }
    for (size_t m = 0; m < e.metrics.size(); ++m) {
      outcome[m].systems[j].pairedRandomizationP = (reached[m] + 1.0) / (trials + 1.0);
    }
  }
  return outcome;
}

void expectSame(const std::vector<MetricResults>& got, const std::vector<MetricResults>& want,
                size_t baseline, const std::string& label) {
  for (size_t m = 0; m < want.size(); ++m) {
    for (size_t j = 0; j < want[m].systems.size(); ++j) {
      const MetricInfo& g = got[m].systems[j];
      const MetricInfo& w = want[m].systems[j];
      const std::string where =
          label + " metric " + std::to_string(m) + " system " + std::to_string(j);
      EXPECT_EQ(g.baseline, j == baseline) << where;
      ASSERT_EQ(g.pairedBootstrap.has_value(), w.pairedBootstrap.has_value()) << where;
      if (w.pairedBootstrap) {
        EXPECT_EQ(g.pairedBootstrap->p, w.pairedBootstrap->p) << where;
        EXPECT_EQ(g.pairedBootstrap->mean, w.pairedBootstrap->mean) << where;
        EXPECT_EQ(g.pairedBootstrap->halfWidth, w.pairedBootstrap->halfWidth) << where;
      }
      EXPECT_EQ(g.pairedRandomizationP, w.pairedRandomizationP) << where;
    }
  }
}

// Integer statistics sum exactly in any order, so the tests must give exactly what the direct sums
// give: across the groups of four segments, the 64-coin words, groups that swap to no effect, and a
// baseline that is not the first system.
TEST(PairedTests, AgreeWithTheDirectDefinition) {
  struct Case {
    size_t segments;
    size_t systems;
    size_t baseline;
    int samples;
    int trials;
  };
  const Case cases[] = {
      {1, 2, 0, 30, 50},    {3, 2, 1, 41, 70}, {64, 3, 0, 80, 130},
      {150, 4, 2, 45, 200}, {0, 2, 0, 5, 5},
  };
  for (const Case& c : cases) {
    const Evaluation evaluation = randomEvaluation(c.segments, c.systems, false, 7);
    PairedTestPlan plan;
    plan.bootstrapSamples = c.samples;
    plan.randomizationTrials = c.trials;
    plan.baseline = c.baseline;
    plan.seed = 99;
    expectSame(evaluation.run(plan), directTests(evaluation, plan), c.baseline,
               std::to_string(c.segments) + " segments");
  }
}

// Resamples that all differ from the baseline by the same amount leave nothing to test against:
// the bootstrap's p is 1, however large that difference, while randomization still tells.
TEST(PairedTests, BootstrapWithoutSpreadIsNotSignificant) {
  struct Case {
    std::vector<std::vector<double>> baseline;  // per segment, errors and length
    std::vector<std::vector<double>> system;
    double randomizationP;
  };
  const Case cases[] = {
      // One segment: every resample is that segment, and every trial either swaps it or not.
      {{{2, 4}}, {{0, 4}}, 1},
      // Every segment wrong against every segment right: the same difference everywhere.
      {{{4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}},
       {{0, 4}, {0, 4}, {0, 4}, {0, 4}, {0, 4}, {0, 4}, {0, 4}},
       1.0 / 101},
  };
  for (const Case& c : cases) {
    Evaluation evaluation;
    evaluation.owned.push_back(std::make_unique<RatioMetric>());
    evaluation.metrics.push_back(evaluation.owned.back().get());
    evaluation.systems = 2;
    for (const auto* rows : {&c.baseline, &c.system}) {
      SegmentStatistics& stats = evaluation.statistics.emplace_back(rows->size(), 2);
      for (size_t i = 0; i < rows->size(); ++i) std::copy_n((*rows)[i].data(), 2, stats.row(i));
    }
    PairedTestPlan plan;
    plan.bootstrapSamples = 200;
    plan.randomizationTrials = 100;
    const MetricInfo got = evaluation.run(plan)[0].systems[1];
    ASSERT_TRUE(got.pairedBootstrap.has_value());
    EXPECT_EQ(got.pairedBootstrap->p, 1) << c.baseline.size() << " segments";
    EXPECT_EQ(got.pairedBootstrap->halfWidth, 0) << c.baseline.size() << " segments";
    EXPECT_EQ(got.pairedRandomizationP, c.randomizationP) << c.baseline.size() << " segments";
  }
}

// Each test draws from the seed afresh: the other test being run or not changes nothing.
TEST(PairedTests, EachTestStandsAlone) {
  const Evaluation evaluation = randomEvaluation(70, 3, false, 3);
  PairedTestPlan both;
  both.bootstrapSamples = 60;
  both.randomizationTrials = 90;
  PairedTestPlan bootstrapOnly = both;
  bootstrapOnly.randomizationTrials = 0;
  PairedTestPlan randomizationOnly = both;
  randomizationOnly.bootstrapSamples = 0;
  const std::vector<MetricResults> together = evaluation.run(both);
  const std::vector<MetricResults> bootstrap = evaluation.run(bootstrapOnly);
  const std::vector<MetricResults> randomization = evaluation.run(randomizationOnly);
  for (size_t m = 0; m < together.size(); ++m) {
    for (size_t j = 1; j < 3; ++j) {
      EXPECT_EQ(together[m].systems[j].pairedBootstrap->p,
                bootstrap[m].systems[j].pairedBootstrap->p);
      EXPECT_FALSE(bootstrap[m].systems[j].pairedRandomizationP.has_value());
      EXPECT_EQ(together[m].systems[j].pairedRandomizationP,
                randomization[m].systems[j].pairedRandomizationP);
      EXPECT_FALSE(randomization[m].systems[j].pairedBootstrap.has_value());
    }
  }
}

// Fractional statistics round, so their sums must not depend on who computes what: every thread
// count and every share of draws and scores held at once gives the same numbers, bit for bit.
TEST(PairedTests, SameNumbersForEveryThreadCountAndDrawShare) {
  const Evaluation evaluation = randomEvaluation(301, 4, true, 11);
  PairedTestPlan plan;
  plan.bootstrapSamples = 150;
  plan.randomizationTrials = 700;
  plan.baseline = 1;
  const std::vector<MetricResults> reference = evaluation.run(plan);
  struct Case {
    unsigned threads;
    size_t drawsAtOnce;
    size_t scoresAtOnce;
  };
  // 300 scores hold the baseline's and one system's; 650, two systems' at a time.
  for (const Case& c :
       {Case{2, 1u << 20, 1u << 23}, Case{7, 1u << 20, 1u << 23}, Case{3, 500, 1u << 23},
        Case{1, 1, 1u << 23}, Case{1, 1u << 20, 300}, Case{4, 700, 650}}) {
    PairedTestPlan other = plan;
    other.threads = c.threads;
    other.drawsAtOnce = c.drawsAtOnce;
    other.scoresAtOnce = c.scoresAtOnce;
    expectSame(evaluation.run(other), reference, plan.baseline,
               std::to_string(c.threads) + " threads, " + std::to_string(c.drawsAtOnce) +
                   " draws, " + std::to_string(c.scoresAtOnce) + " scores");
  }
}

}  // namespace

}  // namespace quorvan
