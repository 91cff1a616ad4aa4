#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "stats/rankingClusters.h"

namespace quorvan {

// Two systems under one metric: the score difference first minus second, and each test's p-value
// raw and adjusted over the metric's pairs.
struct PairComparison {
  size_t first = 0;
  size_t second = 0;
  double difference = 0;
  std::optional<double> bootstrapP;
  std::optional<double> bootstrapAdjustedP;
  std::optional<double> randomizationP;
  std::optional<double> randomizationAdjustedP;

  // The adjusted p-value that decides significance: the paired bootstrap's when it ran.
  double decidingP() const {
    return bootstrapAdjustedP ? *bootstrapAdjustedP : randomizationAdjustedP.value_or(1.0);
  }
};

// Every pair of one metric's systems, (0, 1), (0, 2), ..., (n - 2, n - 1), and the ranking.
struct MetricComparisons {
  size_t systems = 0;
  std::vector<PairComparison> pairs;
  // In system order.
  std::vector<RankedSystem> ranking;

  const PairComparison& pair(size_t a, size_t b) const;
};

}  // namespace quorvan
