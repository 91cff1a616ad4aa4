#include "stats/everyPair.h"

namespace quorvan {

namespace {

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
  PairedTestPlan tests = plan.tests;
  tests.baseline = 0;
  // Baseline a against the systems after it: the statistics of a, a + 1, ..., n - 1 per metric.
  for (size_t a = 0; a + 1 < systems; ++a) {
    const size_t kept = systems - a;
    std::vector<SegmentStatistics> subset;
    subset.reserve(metrics.size() * kept);
    for (size_t m = 0; m < metrics.size(); ++m) {
      for (size_t j = a; j < systems; ++j) subset.push_back(statistics[m * systems + j]);
    }
    std::vector<MetricResults> results(metrics.size());
    for (MetricResults& metric : results) metric.systems.resize(kept);
    runPairedTests(metrics, subset, tests, results);
    for (size_t m = 0; m < metrics.size(); ++m) {
      for (size_t b = a + 1; b < systems; ++b) {
        const MetricInfo& outcome = results[m].systems[b - a];
        PairComparison& pair = comparisons[m].pairs.emplace_back();
        pair.first = a;
        pair.second = b;
        pair.difference = scores[m][a] - scores[m][b];
        if (outcome.pairedBootstrap) pair.bootstrapP = outcome.pairedBootstrap->p;
        pair.randomizationP = outcome.pairedRandomizationP;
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
