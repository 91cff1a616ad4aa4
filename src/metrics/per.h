#pragma once

#include "metrics/metric.h"

namespace quorvan {

// Position-independent error rate: the words left unmatched by the closest reference
// bag of words, over that reference's length.
//
// Statistics: the unmatched words, the chosen reference's length.
class PER : public UnigramMetric {
 public:
  PER();
  size_t statisticsSize() const override { return 2; }
  void computeStatistics(const SegmentInput& segment, MetricScratch*,
                         double* stats) const override;
  double score(const double* sums) const override;
  // The unmatched words and the chosen references' length.
  Details details(const double* sums) const override;
  bool lowerIsBetter() const override { return true; }
};

}  // namespace quorvan
