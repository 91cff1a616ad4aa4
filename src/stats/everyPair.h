#pragma once

#include <span>
#include <vector>

#include "metrics/metric.h"
#include "stats/pValueCorrection.h"
#include "stats/pairComparisons.h"
#include "stats/pairedTests.h"
#include "stats/segmentStatistics.h"

namespace quorvan {

struct EveryPairPlan {
  // The tests to run and their draws; its baseline is not used.
  PairedTestPlan tests;
  Correction correction = Correction::NONE;
  // Clusters split where the deciding adjusted p-value is below alpha.
  double alpha = 0.05;
};

// Tests every pair of systems under every metric (statistics as runPairedTests takes them). Each
// pair (a, b) gets the p-values of the single-baseline test with baseline a, on the same draws,
// so all pairs and metrics share one sequence of draws: approximate randomization runs per
// baseline, the paired bootstrap scores each system once on the shared resamples.
std::vector<MetricComparisons> runEveryPair(std::span<Metric* const> metrics,
                                            std::span<const SegmentStatistics> statistics,
                                            const EveryPairPlan& plan);

}  // namespace quorvan
