#include "metrics/importedScores.h"

#include <stdexcept>
#include <utility>

#include "util/support.h"

namespace quorvan {

ImportedScores::ImportedScores(ImportedScoreTable scores) : table(std::move(scores)) {
  name = adjustType(table.name);
}

void ImportedScores::computeStatistics(const SegmentInput&, MetricScratch*, double*) const {
  throw std::logic_error("imported scores are read from their files, not computed from text");
}

std::string ImportedScores::signatureField() const {
  return table.name + (table.lowerIsBetter ? ":lower:" : ":") + table.digest;
}

SegmentStatistics ImportedScores::statisticsOf(size_t system) const {
  const std::vector<double>& scores = table.scores.at(system);
  SegmentStatistics statistics(scores.size(), statisticsSize());
  for (size_t i = 0; i < scores.size(); ++i) {
    statistics.row(i)[SCORE_AT] = scores[i];
    statistics.row(i)[COUNT_AT] = 1;
  }
  return statistics;
}

}  // namespace quorvan
