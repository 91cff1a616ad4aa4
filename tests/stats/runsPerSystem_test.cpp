#include "stats/runsPerSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "support/ratioMetric.h"

namespace quorvan {

namespace {

// Statistics per metric, then per candidate file, as a run keeps them.
struct Files {
  std::vector<std::unique_ptr<Metric>> owned;
  std::vector<Metric*> metrics;
  std::vector<SegmentStatistics> statistics;
};

// files[f][i] = {errors, length} of segment i of file f, for one ratio metric.
Files filesOf(const std::vector<std::vector<std::pair<double, double>>>& rows) {
  Files files;
  files.owned.push_back(std::make_unique<RatioMetric>());
  files.metrics.push_back(files.owned.back().get());
  for (const auto& file : rows) {
    SegmentStatistics& stats = files.statistics.emplace_back(file.size(), 2);
    for (size_t i = 0; i < file.size(); ++i) {
      stats.row(i)[0] = file[i].first;
      stats.row(i)[1] = file[i].second;
    }
  }
  return files;
}

// Random whole-number statistics, so that every order of summing gives the same sums.
Files randomFiles(size_t files, size_t segments, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::vector<std::pair<double, double>>> rows(files);
  for (auto& file : rows) {
    for (size_t i = 0; i < segments; ++i) {
      const double length = 1 + random() % 20;
      file.emplace_back(static_cast<double>(random() % 25), length);
    }
  }
  return filesOf(rows);
}

double sampleDeviation(const std::vector<double>& values) {
  double mean = 0;
  for (double v : values) mean += v;
  mean /= static_cast<double>(values.size());
  double squares = 0;
  for (double v : values) squares += (v - mean) * (v - mean);
  return std::sqrt(squares / static_cast<double>(values.size() - 1));
}

// Two systems of three runs, two segments each; the runs of system 1 score 0.6, 0.2, 0.4.
TEST(RunsPerSystem, NumbersWorkedOutByHand) {
  const Files files = filesOf({{{1, 10}, {1, 10}},
                               {{2, 10}, {2, 10}},
                               {{3, 10}, {3, 10}},
                               {{6, 10}, {6, 10}},
                               {{1, 5}, {1, 5}},
                               {{3, 10}, {5, 10}}});
  RunsPlan plan;
  plan.runs = 3;
  plan.bootstrapSamples = 50;
  plan.shuffles = 0;
  const auto outcome = evaluateRuns(files.metrics, files.statistics, plan);
  ASSERT_EQ(outcome.size(), 1U);
  ASSERT_EQ(outcome[0].size(), 2U);
  const SystemRuns& base = outcome[0][0];
  const SystemRuns& own = outcome[0][1];
  EXPECT_TRUE(base.baseline);
  EXPECT_FALSE(own.baseline);
  EXPECT_EQ(own.runScores, (std::vector<double>{0.6, 0.2, 0.4}));
  EXPECT_NEAR(own.mean, 0.4, 1e-15);
  ASSERT_TRUE(own.optimizerDeviation.has_value());
  EXPECT_NEAR(*own.optimizerDeviation, 0.2, 1e-15);
  EXPECT_NEAR(*base.optimizerDeviation, 0.1, 1e-15);
  EXPECT_EQ(own.medianRun, 2U);
  EXPECT_EQ(base.medianRun, 1U);
  EXPECT_FALSE(own.p.has_value());

  // The same resamples for every run: each draws two segment indices in turn.
  PairedDraws draws(plan.seed);
  std::vector<std::vector<double>> scores(3);
  const std::vector<std::pair<double, double>> run3 = {{3, 10}, {5, 10}};
  for (int b = 0; b < plan.bootstrapSamples; ++b) {
    const size_t first = draws.index(2);
    const size_t second = draws.index(2);
    // Runs 1 and 2 score the same on every resample: each segment alone does.
    scores[0].push_back(0.6);
    scores[1].push_back(0.2);
    scores[2].push_back((run3[first].first + run3[second].first) / 20);
  }
  EXPECT_NEAR(own.selectionDeviation, sampleDeviation(scores[2]) / 3, 1e-12);
  EXPECT_GT(own.selectionDeviation, 0);
  EXPECT_NEAR(base.selectionDeviation, 0, 1e-12);
}

TEST(RunsPerSystem, UpperMedianForAnEvenCount) {
  const Files files = filesOf({{{4, 10}}, {{1, 10}}, {{3, 10}}, {{2, 10}}});
  RunsPlan plan;
  plan.runs = 4;
  plan.bootstrapSamples = 2;
  plan.shuffles = 0;
  EXPECT_EQ(evaluateRuns(files.metrics, files.statistics, plan)[0][0].medianRun, 2U);
  plan.runs = 1;
  const auto single = evaluateRuns(files.metrics, files.statistics, plan)[0];
  ASSERT_EQ(single.size(), 4U);
  EXPECT_FALSE(single[0].optimizerDeviation.has_value());
  EXPECT_EQ(single[3].mean, 0.2);
}

// With one run per system the stratified test is the paired randomization test, draw for draw.
TEST(RunsPerSystem, OneRunIsThePairedRandomizationTest) {
  for (const size_t segments : {1U, 63U, 64U, 130U}) {
    const Files files = randomFiles(4, segments, 7 + static_cast<unsigned>(segments));
    RunsPlan plan;
    plan.runs = 1;
    plan.bootstrapSamples = 2;
    plan.shuffles = 999;
    plan.baseline = 1;
    plan.seed = 42;
    plan.threads = 3;
    const auto outcome = evaluateRuns(files.metrics, files.statistics, plan)[0];

    PairedTestPlan paired;
    paired.randomizationTrials = plan.shuffles;
    paired.baseline = plan.baseline;
    paired.seed = plan.seed;
    std::vector<MetricResults> results(1);
    results[0].systems.resize(4);
    runPairedTests(files.metrics, files.statistics, paired, results);
    for (size_t j = 0; j < 4; ++j) {
      EXPECT_EQ(outcome[j].p, results[0].systems[j].pairedRandomizationP)
          << segments << " segments, system " << j;
    }
  }
}

// Every segment's runs are put in an order by a permutation; all six orders of three runs come.
TEST(RunsPerSystem, PermutationsOfTheRunsAreUniform) {
  const StratifiedShuffle shuffle(3, 2);
  EXPECT_EQ(shuffle.coinWords(), 1U);
  PairedDraws draws(5);
  std::map<std::vector<std::uint32_t>, int> seen;
  std::uint64_t coins = 0;
  std::vector<std::uint32_t> permutation(6);
  for (int t = 0; t < 3000; ++t) {
    shuffle.draw(draws, &coins, permutation.data());
    ++seen[{permutation.begin(), permutation.begin() + 3}];
    ++seen[{permutation.begin() + 3, permutation.end()}];
  }
  ASSERT_EQ(seen.size(), 6U);
  for (const auto& [order, count] : seen) {
    EXPECT_GT(count, 850);
    EXPECT_LT(count, 1150);
  }
}

// The test as it reads: pair row r of segment i of the baseline with row permutation[r] of the
// system, swap the pair on its coin, and sum X and Y row by row.
TEST(RunsPerSystem, StratifiedTestAsItReads) {
  const size_t runs = 3;
  const size_t segments = 23;
  const Files files = randomFiles(2 * runs, segments, 11);
  RunsPlan plan;
  plan.runs = runs;
  plan.shuffles = 500;
  plan.seed = 9;
  plan.threads = 4;
  const double p = stratifiedRandomization(files.metrics, files.statistics, plan, 1).front();

  const Metric& metric = *files.metrics.front();
  auto rowOf = [&](size_t system, size_t run, size_t i) {
    return files.statistics[system * runs + run].row(i);
  };
  double a[2] = {0, 0};
  double b[2] = {0, 0};
  for (size_t r = 0; r < runs; ++r) {
    for (size_t i = 0; i < segments; ++i) {
      for (size_t c = 0; c < 2; ++c) {
        a[c] += rowOf(0, r, i)[c];
        b[c] += rowOf(1, r, i)[c];
      }
    }
  }
  const double observed = std::fabs(metric.score(a) - metric.score(b));
  const StratifiedShuffle shuffle(runs, segments);
  PairedDraws draws(plan.seed);
  std::vector<std::uint64_t> coins(shuffle.coinWords());
  std::vector<std::uint32_t> permutation(runs * segments);
  int reached = 0;
  for (int t = 0; t < plan.shuffles; ++t) {
    shuffle.draw(draws, coins.data(), permutation.data());
    double x[2] = {0, 0};
    double y[2] = {0, 0};
    for (size_t r = 0; r < runs; ++r) {
      for (size_t i = 0; i < segments; ++i) {
        const size_t k = r * segments + i;
        const bool swap = (coins[k / 64] >> (k % 64)) & 1;
        const double* fromA = rowOf(0, r, i);
        const double* fromB = rowOf(1, permutation[i * runs + r], i);
        for (size_t c = 0; c < 2; ++c) {
          x[c] += swap ? fromB[c] : fromA[c];
          y[c] += swap ? fromA[c] : fromB[c];
        }
      }
    }
    if (std::fabs(metric.score(x) - metric.score(y)) >= observed) ++reached;
  }
  EXPECT_EQ(p, (reached + 1.0) / (plan.shuffles + 1.0));
}

// Fractional statistics: the numbers must not depend on the thread count.
TEST(RunsPerSystem, SameForEveryThreadCount) {
  Files files = randomFiles(6, 300, 3);
  for (SegmentStatistics& stats : files.statistics) {
    for (size_t i = 0; i < stats.segments(); ++i)
      stats.row(i)[0] += 0.1 * static_cast<double>(i % 7);
  }
  RunsPlan plan;
  plan.runs = 2;
  plan.bootstrapSamples = 200;
  plan.shuffles = 300;
  plan.baseline = 2;
  plan.threads = 1;
  const auto one = evaluateRuns(files.metrics, files.statistics, plan)[0];
  plan.threads = 7;
  const auto many = evaluateRuns(files.metrics, files.statistics, plan)[0];
  for (size_t s = 0; s < 3; ++s) {
    EXPECT_EQ(one[s].runScores, many[s].runScores);
    EXPECT_EQ(one[s].selectionDeviation, many[s].selectionDeviation);
    EXPECT_EQ(one[s].p, many[s].p);
  }
  EXPECT_FALSE(one[2].p.has_value());
  EXPECT_TRUE(one[0].p.has_value());
}

}  // namespace

}  // namespace quorvan
