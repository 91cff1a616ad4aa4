/*
 * Turns the unigram matches already counted for a segment into two summable statistics and divides
 * their corpus sums.
 */
#include "metrics/per.h"

namespace quorvan {

PER::PER() { name = U"PER"; }

void PER::computeStatistics(const SegmentInput& segment, MetricScratch*, double* stats) const {
  const UnigramMatches& matches = segment.counts->getUnigramMatches();
  stats[unmatchedAt()] = matches.distCount;
  stats[refLengthAt()] = matches.distRefLength;
}

double PER::score(const double* sums) const {
  const double distance = sums[unmatchedAt()];
  const double refLength = sums[refLengthAt()];
  // Sums of 3 and 10 give 0.3; 12 and 10 give 1.0, as does a zero reference length.
  return refLength != 0 && distance < refLength ? distance / refLength : 1.0;
}

Details PER::details(const double* sums) const {
  return {{"unmatched_words", sums[unmatchedAt()]}, {"reference_length", sums[refLengthAt()]}};
}

}  // namespace quorvan
