#pragma once

#include "metrics/metric.h"

namespace quorvan {

// A metric whose corpus score is the mean of its segment scores, as CharacTER, EED and RIBES
// define theirs.
//
// Statistics: the segment's score, 1 (or 0, 0 for a segment left out).
class SegmentMeanMetric : public Metric {
 public:
  unsigned translationKind() const override { return SEGMENT_TEXT; }
  size_t statisticsSize() const override { return 2; }
  double score(const double* sums) const override { return ratioOrZero(sums[0], sums[1]); }
  // How many segments the mean is taken over.
  Details details(const double* sums) const override { return {{"segments", sums[1]}}; }
};

}  // namespace quorvan
