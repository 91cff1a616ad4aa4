#pragma once

#include "metrics/metric.h"

namespace quorvan {

// The weighted harmonic mean of clipped word precision P and recall R against the
// reference with the most matches: (p + r)PR / (pP + rR) for the weight text "p,r".
//
// Statistics: the clipped matches (matchesAt), the candidate length (candLengthAt), the
// chosen reference's length (refLengthAt).
class Fmeasure : public UnigramMetric {
 public:
  // Throws BAD_PARAM unless params is two positive integers separated by one comma.
  explicit Fmeasure(const char* params);
  size_t statisticsSize() const override { return refLengthAt() + 1; }
  void computeStatistics(const SegmentInput& segment, MetricScratch*, double* stats) const override;
  double score(const double* sums) const override;
  // The matches, both lengths, precision and recall.
  Details details(const double* sums) const override;
  std::string signatureField() const override;

  static constexpr size_t matchesAt() { return 0; }
  static constexpr size_t candLengthAt() { return 1; }
  static constexpr size_t refLengthAt() { return 2; }

 private:
  int precisionRatio = 1;
  int recallRatio = 1;
};

}  // namespace quorvan
