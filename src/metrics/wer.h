#pragma once

#include <cstddef>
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

  // The furthest candidate position reached on each diagonal; grows to the longest pair.
  struct Rows : MetricScratch {
    std::vector<int> furthest;
  };
  // The word edit distance; its cost grows with the distance times the shorter length.
  static int computeDistance(const SentenceBlock<SimpleWord>& cand,
                             const SentenceBlock<SimpleWord>& ref, Rows& rows);

  static constexpr size_t editsAt() { return 0; }
  static constexpr size_t refLengthAt() { return 1; }
};

}  // namespace quorvan
