/*
 * Reduces each segment to three counts and computes the score from their sums, so a corpus score
 * comes from pooled counts and not from averaged segment scores.
 */
#include "metrics/fmeasure.h"

#include <string_view>

#include "util/support.h"

namespace quorvan {

Fmeasure::Fmeasure(const char* params) {
  std::string_view text = params;
  // Text made only of digits, or empty, gives npos, which min turns into the size; the size test
  // below must come before text[digits] is read.
  const size_t digits = std::min(text.find_first_not_of("0123456789"), text.size());
  precisionRatio = parseIndex(text.substr(0, digits));
  if (precisionRatio < 1 || digits == text.size() || text[digits] != ',') throw BAD_PARAM;
  recallRatio = parseIndex(text.substr(digits + 1));
  if (recallRatio < 1) throw BAD_PARAM;
  name = U"F-measure";
  // Equal weights above 1, such as "2,2", also get the suffix, though they score exactly as "1,1".
  if (precisionRatio != 1 || recallRatio != 1) name += U"_" + adjustType(params);
}

void Fmeasure::computeStatistics(const SegmentInput& segment, MetricScratch*, double* stats) const {
  const UnigramMatches& matches = segment.counts->getUnigramMatches();
  stats[matchesAt()] = matches.clipCount;
  stats[candLengthAt()] = static_cast<double>(segment.cand->words.size());
  stats[refLengthAt()] = matches.clipRefLength;
}

double Fmeasure::score(const double* sums) const {
  const double matchCount = sums[matchesAt()];
  const double candLength = sums[candLengthAt()];
  const double refLength = sums[refLengthAt()];
  // With no matches precision and recall are both 0, and the final division would be 0/0.
  if (candLength == 0 || refLength == 0 || matchCount == 0) return 0;
  const double precision = matchCount / candLength;
  const double recall = matchCount / refLength;
  const double p = precisionRatio;  // the sum of two ints may not fit an int
  const double r = recallRatio;
  // 6 matches, 8 candidate words and 12 reference words give P = 0.75 and R = 0.5: "1,1" yields
  // 0.6, "3,1" about 0.545, so a larger first weight pulls the score toward recall.
  return (p + r) * precision * recall / (p * precision + r * recall);
}

Details Fmeasure::details(const double* sums) const {
  return {{"matches", sums[matchesAt()]},
          {"candidate_length", sums[candLengthAt()]},
          {"reference_length", sums[refLengthAt()]},
          {"precision", ratioOrZero(sums[matchesAt()], sums[candLengthAt()])},
          {"recall", ratioOrZero(sums[matchesAt()], sums[refLengthAt()])}};
}

std::string Fmeasure::signatureField() const {
  return "fmeasure:" + std::to_string(precisionRatio) + ',' + std::to_string(recallRatio);
}

}  // namespace quorvan
