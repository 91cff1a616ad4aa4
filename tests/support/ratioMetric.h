#pragma once

#include "metrics/metric.h"

namespace quorvan {

// A metric of two statistics, errors / length, as the error rates score: for tests of what
// is built on summed statistics.
class RatioMetric : public Metric {
 public:
  size_t statisticsSize() const override { return 2; }
  void computeStatistics(const SegmentInput&, MetricScratch*, double*) const override {}
  double score(const double* sums) const override { return sums[1] == 0 ? 0 : sums[0] / sums[1]; }
  bool lowerIsBetter() const override { return true; }
};

}  // namespace quorvan
