#pragma once

#include <cstddef>
#include <memory>

#include "metrics/metric.h"
#include "metrics/terAligner.h"

namespace quorvan {

// Translation edit rate: the fewest insertions, deletions, substitutions and block shifts
// that turn the candidate into a reference, over the chosen references' length.
//
// Statistics: the edits, shifts included (editsAt), the chosen reference's length
// (refLengthAt).
class TER : public DistanceMetric {
 public:
  TER();
  // As the Python scorers and tercom count: the length is the average of the segment's
  // reference lengths, and the score is not capped at 1.
  void setAverageReference(bool average) { averageReference = average; }
  void setUncapped(bool noCap) { uncapped = noCap; }
  size_t statisticsSize() const override { return refLengthAt() + 1; }
  std::unique_ptr<MetricScratch> newScratch() const override;
  void computeStatistics(const SegmentInput& segment, MetricScratch* scratch,
                         double* stats) const override;
  double score(const double* sums) const override;
  // The edits (shifts included) and the chosen references' length.
  Details details(const double* sums) const override;
  bool lowerIsBetter() const override { return true; }

  static constexpr size_t editsAt() { return 0; }
  static constexpr size_t refLengthAt() { return 1; }
  // "ter:avg-ref,uncapped" with what was set; empty for neither.
  std::string signatureField() const override;

 private:
  bool averageReference = false;
  bool uncapped = false;
};

}  // namespace quorvan
