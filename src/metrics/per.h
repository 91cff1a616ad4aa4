#pragma once

#include "metrics/metric.h"

namespace quorvan {

// Position-independent error rate: the words left unmatched by the closest reference
// bag of words, over that reference's length.
//
// Statistics: the unmatched words (unmatchedAt), the chosen reference's length (refLengthAt).
class PER : public UnigramMetric {
 public:
  PER();
  size_t statisticsSize() const override { return refLengthAt() + 1; }
  void computeStatistics(const SegmentInput& segment, MetricScratch*, double* stats) const override;
  double score(const double* sums) const override;
  // The unmatched words and the chosen references' length.
  Details details(const double* sums) const override;
  bool lowerIsBetter() const override { return true; }

  static constexpr size_t unmatchedAt() { return 0; }
  static constexpr size_t refLengthAt() { return 1; }
};

}  // namespace quorvan
