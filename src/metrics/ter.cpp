#include "metrics/ter.h"

#include <algorithm>

namespace quorvan {

TER::TER() { name = U"TER"; }

std::unique_ptr<MetricScratch> TER::newScratch() const { return std::make_unique<TERAligner>(); }

void TER::computeStatistics(const SegmentInput& segment, MetricScratch* scratch,
                            double* stats) const {
  const auto [edits, refWords] =
      static_cast<TERAligner*>(scratch)->alignSegment(*segment.cand, *segment.refs);
  stats[editsAt()] = edits;
  stats[refLengthAt()] = refWords;
}

double TER::score(const double* sums) const {
  const double numEdits = sums[editsAt()];
  const double numWords = sums[refLengthAt()];
  if (numWords <= 0) return numEdits > 0 ? 1.0 : 0.0;
  return std::min(numEdits / numWords, 1.0);
}

Details TER::details(const double* sums) const {
  return {{"edits", sums[editsAt()]}, {"reference_length", sums[refLengthAt()]}};
}

}  // namespace quorvan
