#pragma once

#include <vector>

#include "metrics/metric.h"

namespace quorvan {

// Word error rate: edit distance to the closest reference over the chosen references' length.
//
// Statistics: the edits (editsAt), the chosen reference's length (refLengthAt).
class WER : public DistanceMetric {
 public:
  WER();
  size_t statisticsSize() const override { return refLengthAt() + 1; }
  std::unique_ptr<MetricScratch> newScratch() const override;
  void computeStatistics(const SegmentInput& segment, MetricScratch* scratch,
                         double* stats) const override;
  double score(const double* sums) const override;
  // The edits and the chosen references' length.
  Details details(const double* sums) const override;
  bool lowerIsBetter() const override { return true; }

  static constexpr size_t editsAt() { return 0; }
  static constexpr size_t refLengthAt() { return 1; }

  // Two rows of the distance table suffice; they grow to the longest reference.
  struct Rows : MetricScratch {
    std::vector<int> previous;
    std::vector<int> current;
  };
  static int computeDistance(const SentenceBlock<SimpleWord>& cand,
                             const SentenceBlock<SimpleWord>& ref, Rows& rows);
};

}  // namespace quorvan
