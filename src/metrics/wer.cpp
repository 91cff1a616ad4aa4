#include "metrics/wer.h"

#include <algorithm>

namespace quorvan {

WER::WER() { name = U"WER"; }

std::unique_ptr<MetricScratch> WER::newScratch() const { return std::make_unique<Rows>(); }

// Row i holds the distances of the first i+1 candidate words to every reference prefix;
// the first row and column count a leading mismatch up to the first shared word.
int WER::computeDistance(const SentenceBlock<SimpleWord>& cand,
                         const SentenceBlock<SimpleWord>& ref, Rows& rows) {
  const size_t m = cand.words.size();
  const size_t n = ref.words.size();
  if (m == 0) return static_cast<int>(n);
  if (n == 0) return static_cast<int>(m);
  if (rows.previous.size() < n) {
    rows.previous.resize(n);
    rows.current.resize(n);
  }
  const size_t firstRefWordInCand = cand.getPosition(ref.words[0]);
  const size_t firstCandWordInRef = ref.getPosition(cand.words[0]);
  int* previous = rows.previous.data();
  int* current = rows.current.data();
  for (size_t j = 0; j < n; ++j) previous[j] = static_cast<int>(j) + (j < firstCandWordInRef);
  for (size_t i = 1; i < m; ++i) {
    const SimpleWord candWord = cand.words[i];
    current[0] = static_cast<int>(i) + (i < firstRefWordInCand);
    for (size_t j = 1; j < n; ++j) {
      int diagonal = previous[j - 1] + (candWord == ref.words[j] ? 0 : 1);
      current[j] = std::min({diagonal, current[j - 1] + 1, previous[j] + 1});
    }
    std::swap(previous, current);
  }
  return previous[n - 1];
}

double WER::score(const double* sums) const {
  const double distance = sums[editsAt()];
  const double refLength = sums[refLengthAt()];
  if (refLength == 0) return 1.0;
  return distance < refLength ? distance / refLength : 1.0;
}

Details WER::details(const double* sums) const {
  return {{"edits", sums[editsAt()]}, {"reference_length", sums[refLengthAt()]}};
}

void WER::computeStatistics(const SegmentInput& segment, MetricScratch* scratch,
                            double* stats) const {
  const SentenceBlock<SimpleWord>& cand = *segment.cand;
  const vectSb& refSent = *segment.refs;
  size_t longestRef = 0;
  for (const auto* ref : refSent) longestRef = std::max(longestRef, ref->words.size());
  int distance = static_cast<int>(std::max(cand.words.size(), longestRef));
  int refLen = 0;
  for (const auto* ref : refSent) {
    int tmpDist = computeDistance(cand, *ref, *static_cast<Rows*>(scratch));
    int length = static_cast<int>(ref->words.size());
    if (tmpDist < distance) {
      distance = tmpDist;
      refLen = length;
    } else if (tmpDist == distance) {
      refLen = std::max(refLen, length);
    }
  }
  stats[editsAt()] = distance;
  stats[refLengthAt()] = refLen;
}

}  // namespace quorvan
