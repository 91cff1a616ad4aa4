#pragma once

#include <string>
#include <vector>

#include "metrics/metric.h"

namespace quorvan {

// A metric that another tool computed: the mean of its segment scores. Its statistics are read
// from the tool's files, not computed from the text.
//
// Statistics: the segment's score, then 1 (so that sums hold the total and the segment count).
class ImportedScores : public Metric {
 public:
  // scores: one per segment of every candidate, candidate after candidate; digest names the files.
  ImportedScores(const std::string& metricName, bool lowerIsBetter,
                 std::vector<std::vector<double>> scores, std::string digest);

  size_t statisticsSize() const override { return 2; }
  // Never called: the run takes each segment's statistics from fillStatistics.
  void computeStatistics(const SegmentInput&, MetricScratch*, double*) const override;
  double score(const double* sums) const override {
    return ratioOrZero(sums[SCORE_AT], sums[COUNT_AT]);
  }
  bool lowerIsBetter() const override { return lower; }
  // NAME, ":lower" when lower is better, and the files' digest: "comet22:3f2a9c01b7de".
  std::string signatureField() const override;

  size_t systems() const { return scores.size(); }
  size_t segments() const { return scores.empty() ? 0 : scores.front().size(); }
  void fillStatistics(size_t system, size_t segment, double* stats) const {
    stats[SCORE_AT] = scores[system][segment];
    stats[COUNT_AT] = 1;
  }

  static constexpr size_t SCORE_AT = 0;
  static constexpr size_t COUNT_AT = 1;

 private:
  std::string plainName;
  bool lower;
  std::vector<std::vector<double>> scores;
  std::string digest;
};

}  // namespace quorvan
