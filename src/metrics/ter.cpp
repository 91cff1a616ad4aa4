/*
 * Computes the edit rate from two numbers per segment, edits and reference length.
 * computeStatistics takes both from the TERAligner that newScratch made; score and details read
 * their sums, so the rate is total edits over total length and not a mean of segment rates.
 */
#include "metrics/ter.h"

#include <algorithm>
#include <string>

namespace quorvan {

TER::TER() { name = U"TER"; }

std::unique_ptr<MetricScratch> TER::newScratch() const { return std::make_unique<TERAligner>(); }

void TER::computeStatistics(const SegmentInput& segment, MetricScratch* scratch,
                            double* stats) const {
  // The cast holds only for scratch made by newScratch.
  TERAligner& aligner = *static_cast<TERAligner*>(scratch);
  const auto [edits, refWords] = aligner.alignSegment(*segment.cand, *segment.refs);
  stats[editsAt()] = edits;
  stats[refLengthAt()] = refWords;
  if (aligner.searchCut()) {
    scratch->warnings += "Warning: TER of segment " + std::to_string(segment.index + 1) +
                         " of system " + std::to_string(segment.system + 1) +
                         ": the shift search stopped at its work budget, so the edits are "
                         "an upper bound\n";
  }
  if (!averageReference) return;
  double lengths = 0;
  for (const auto* reference : *segment.refs) {
    lengths += static_cast<double>(reference->words.size());
  }
  // Replaces the chosen reference's length: references of 4 and 7 words give 5.5.
  stats[refLengthAt()] = lengths / static_cast<double>(segment.refs->size());
}

double TER::score(const double* sums) const {
  const double numEdits = sums[editsAt()];
  const double numWords = sums[refLengthAt()];
  // Without reference words, edits give 1 even when uncapped.
  if (numWords <= 0) return numEdits > 0 ? 1.0 : 0.0;
  // 12 edits over 8 words give 1.5 uncapped, otherwise 1.
  return uncapped ? numEdits / numWords : std::min(numEdits / numWords, 1.0);
}

std::string TER::signatureField() const {
  if (!averageReference && !uncapped) return {};
  std::string field = "ter:";
  if (averageReference) field += "avg-ref";
  if (averageReference && uncapped) field += ',';
  if (uncapped) field += "uncapped";
  return field;
}

Details TER::details(const double* sums) const {
  return {{"edits", sums[editsAt()]}, {"reference_length", sums[refLengthAt()]}};
}

}  // namespace quorvan
