#include "stats/everyPair.h"

#include <algorithm>
#include <cmath>

#include "util/parallel.h"

namespace quorvan {

namespace {

// Every system's score under every metric on each resample of the paired bootstrap, drawn by
// its rule (resample r takes the segment-count outputs after those of resample r - 1, output x
// drawing segment floor(x * segments / 2^64)) and summed as it sums them, so that each pair
// gets the p-value of the single-baseline test without scoring a system once per baseline.
// scores[(m * systems + j) * samples + r].
std::vector<double> resampleScores(std::span<Metric* const> metrics,
                                   std::span<const SegmentStatistics> statistics,
                                   const PairedTestPlan& plan) {
  const size_t systems = statistics.size() / metrics.size();
  const size_t segments = statistics.front().segments();
  const size_t samples = static_cast<size_t>(plan.bootstrapSamples);
  std::vector<double> scores(statistics.size() * samples);
  PairedDraws draws(plan.seed);
  const size_t atOnce =
      std::clamp<size_t>(plan.drawsAtOnce / std::max<size_t>(segments, 1), 1, samples);
  std::vector<std::vector<int>> counts(atOnce);
  for (size_t first = 0; first < samples; first += atOnce) {
    const size_t drawn = std::min(atOnce, samples - first);
    for (size_t r = 0; r < drawn; ++r) {
      counts[r].assign(segments, 0);
      for (size_t d = 0; d < segments; ++d) ++counts[r][draws.index(segments)];
    }
    parallelFor(plan.threads, statistics.size(), [&](size_t k) {
      const Metric& metric = *metrics[k / systems];
      std::vector<double> sums(metric.statisticsSize());
      for (size_t r = 0; r < drawn; ++r) {
        statistics[k].weightedSum(counts[r], sums.data());
        scores[k * samples + first + r] = metric.score(sums.data());
      }
    });
  }
  return scores;
}

// How often a resample's difference, centred on the mean difference, reaches the observed one.
double bootstrapP(const double* a, const double* b, size_t samples, double observed) {
  double differences = 0;
  for (size_t r = 0; r < samples; ++r) differences += std::fabs(a[r] - b[r]);
  const double meanDifference = differences / static_cast<double>(samples);
  size_t reached = 0;
  for (size_t r = 0; r < samples; ++r) {
    if (std::fabs(a[r] - b[r]) - meanDifference >= observed) ++reached;
  }
  return static_cast<double>(reached + 1) / static_cast<double>(samples + 1);
}

// The p-values of one test over a metric's pairs, adjusted together.
void adjust(std::vector<PairComparison>& pairs, std::optional<double> PairComparison::*raw,
            std::optional<double> PairComparison::*adjusted, Correction correction) {
  std::vector<double> values;
  for (const PairComparison& pair : pairs) {
    if (pair.*raw) values.push_back(*(pair.*raw));
  }
  if (values.size() != pairs.size()) return;
  const std::vector<double> corrected = adjustPValues(values, correction);
  for (size_t k = 0; k < pairs.size(); ++k) pairs[k].*adjusted = corrected[k];
}

}  // namespace

std::vector<MetricComparisons> runEveryPair(std::span<Metric* const> metrics,
                                            std::span<const SegmentStatistics> statistics,
                                            const EveryPairPlan& plan) {
  const size_t systems = metrics.empty() ? 0 : statistics.size() / metrics.size();
  std::vector<std::vector<double>> scores(metrics.size(), std::vector<double>(systems));
  for (size_t m = 0; m < metrics.size(); ++m) {
    std::vector<double> sums(metrics[m]->statisticsSize());
    for (size_t j = 0; j < systems; ++j) {
      statistics[m * systems + j].sum(sums.data());
      scores[m][j] = metrics[m]->score(sums.data());
    }
  }
  std::vector<MetricComparisons> comparisons(metrics.size());
  const size_t samples = static_cast<size_t>(plan.tests.bootstrapSamples);
  const std::vector<double> resampled = samples > 0 && systems > 1
                                            ? resampleScores(metrics, statistics, plan.tests)
                                            : std::vector<double>();
  // The randomization test per baseline; the bootstrap's p-values come from the resamples.
  PairedTestPlan tests = plan.tests;
  tests.baseline = 0;
  tests.bootstrapSamples = 0;
  // Baseline a against the systems after it: the statistics of a, a + 1, ..., n - 1 per metric.
  for (size_t a = 0; a + 1 < systems; ++a) {
    const size_t kept = systems - a;
    std::vector<MetricResults> results(metrics.size());
    for (MetricResults& metric : results) metric.systems.resize(kept);
    if (tests.randomizationTrials > 0) {
      std::vector<SegmentStatistics> subset;
      subset.reserve(metrics.size() * kept);
      for (size_t m = 0; m < metrics.size(); ++m) {
        for (size_t j = a; j < systems; ++j) subset.push_back(statistics[m * systems + j]);
      }
      runPairedTests(metrics, subset, tests, results);
    }
    for (size_t m = 0; m < metrics.size(); ++m) {
      for (size_t b = a + 1; b < systems; ++b) {
        PairComparison& pair = comparisons[m].pairs.emplace_back();
        pair.first = a;
        pair.second = b;
        pair.difference = scores[m][a] - scores[m][b];
        if (samples > 0) {
          const double* own = resampled.data() + (m * systems + a) * samples;
          const double* other = resampled.data() + (m * systems + b) * samples;
          pair.bootstrapP = bootstrapP(own, other, samples, std::fabs(pair.difference));
        }
        pair.randomizationP = results[m].systems[b - a].pairedRandomizationP;
      }
    }
  }
  for (size_t m = 0; m < metrics.size(); ++m) {
    MetricComparisons& metric = comparisons[m];
    adjust(metric.pairs, &PairComparison::bootstrapP, &PairComparison::bootstrapAdjustedP,
           plan.correction);
    adjust(metric.pairs, &PairComparison::randomizationP, &PairComparison::randomizationAdjustedP,
           plan.correction);
    metric.systems = systems;
    metric.ranking = rankingClusters(
        scores[m], metrics[m]->lowerIsBetter(),
        [&](size_t a, size_t b) { return metric.pair(a, b).decidingP() < plan.alpha; });
  }
  return comparisons;
}

}  // namespace quorvan
