#pragma once

#include <vector>

#include "input/scoreFiles.h"
#include "metrics/metric.h"
#include "stats/segmentStatistics.h"

namespace quorvan {

// A metric that another tool computed: the mean of its segment scores. Its statistics are read
// from the tool's files, not computed from the text.
//
// Statistics: the segment's score, then 1 (so that sums hold the total and the segment count).
class ImportedScores : public Metric {
 public:
  explicit ImportedScores(ImportedScoreTable table);

  size_t statisticsSize() const override { return 2; }
  // Never called: the run takes the statistics of each system from statisticsOf.
  void computeStatistics(const SegmentInput&, MetricScratch*, double*) const override;
  double score(const double* sums) const override { return ratioOrZero(sums[0], sums[1]); }
  bool lowerIsBetter() const override { return table.lowerIsBetter; }
  // NAME, ":lower" when lower is better, and the files' digest: "comet22:3f2a9c01b7de".
  std::string signatureField() const override;

  size_t systems() const { return table.scores.size(); }
  SegmentStatistics statisticsOf(size_t system) const;

  static constexpr size_t SCORE_AT = 0;
  static constexpr size_t COUNT_AT = 1;

 private:
  ImportedScoreTable table;
};

}  // namespace quorvan
