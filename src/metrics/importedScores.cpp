/*
 * Keeps ready-made scores, indexed by system and then segment, and builds the names that identify
 * them.
 */
#include "metrics/importedScores.h"

#include <stdexcept>
#include <utility>

#include "util/support.h"

namespace quorvan {

ImportedScores::ImportedScores(const std::string& metricName, bool lowerIsBetter,
                               std::vector<std::vector<double>> segmentScores, std::string digest)
    : plainName(metricName),
      lower(lowerIsBetter),
      scores(std::move(segmentScores)),
      digest(std::move(digest)) {
  // The signature uses plainName, since name holds the adjusted text.
  name = adjustType(metricName);
}

void ImportedScores::computeStatistics(const SegmentInput&, MetricScratch*, double*) const {
  throw std::logic_error("imported scores are read from their files, not computed from text");
}

// The direction is part of the signature: "x" with digest "ab" gives "x:ab" or "x:lower:ab".
std::string ImportedScores::signatureField() const {
  return plainName + (lower ? ":lower:" : ":") + digest;
}

}  // namespace quorvan
