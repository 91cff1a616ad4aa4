#include "metrics/per.h"

namespace quorvan {

PER::PER() { name = U"PER"; }

void PER::computeStatistics(const SegmentInput& segment, MetricScratch*, double* stats) const {
  const UnigramMatches& matches = segment.counts->getUnigramMatches();
  stats[0] = matches.distCount;
  stats[1] = matches.distRefLength;
}

double PER::score(const double* sums) const {
  const double distance = sums[0];
  const double refLength = sums[1];
  return refLength != 0 && distance < refLength ? distance / refLength : 1.0;
}

Details PER::details(const double* sums) const {
  return {{"unmatched_words", sums[0]}, {"reference_length", sums[1]}};
}

}  // namespace quorvan
