#include "metrics/segmentDispatch.h"

#include <algorithm>
#include <cstdlib>

namespace quorvan {

void SegmentDispatch::count(const SentenceBlock<SimpleWord>& cand, const vectSb& refs,
                         int maxNgramLength) {
  ngrams.build(cand.words, maxNgramLength);
  const std::vector<int>& candPatternCount = ngrams.getOwnCounts();
  refPatternCount.assign(candPatternCount.size(), 0);
  unigramMatches = UnigramMatches{};
  const int candLength = static_cast<int>(cand.words.size());
  for (const SentenceBlock<SimpleWord>* ref : refs) {
    ngrams.countIn(ref->words, refCount);
    for (size_t k = 0; k < refCount.size(); ++k) {
      refPatternCount[k] = std::max(refPatternCount[k], refCount[k]);
    }
    chooseReference(candLength, static_cast<int>(ref->words.size()), clipCountOnly1(refCount));
  }
  cCount.resize(candPatternCount.size());
  for (size_t k = 0; k < cCount.size(); ++k) {
    cCount[k] = std::min(candPatternCount[k], refPatternCount[k]);
  }
}

int SegmentDispatch::clipCountOnly1(const std::vector<int>& refCount) const {
  const std::vector<NgramPattern>& patterns = ngrams.getPatterns();
  const std::vector<int>& candPatternCount = ngrams.getOwnCounts();
  int matched = 0;
  // Unigrams come first.
  for (size_t k = 0; k < patterns.size() && patterns[k].length == 1; ++k) {
    matched += std::min(candPatternCount[k], refCount[k]);
  }
  return matched;
}

void SegmentDispatch::chooseReference(int candLength, int refLength, int clipped) {
  UnigramMatches& best = unigramMatches;
  if (clipped > best.clipCount) {
    best.clipCount = clipped;
    best.clipRefLength = refLength;
  } else if (clipped == best.clipCount && refLength < best.clipRefLength) {
    best.clipRefLength = refLength;
  }
  const int distance = std::max(std::abs(candLength - clipped), std::abs(refLength - clipped));
  if (best.distCount == -1 || distance < best.distCount) {
    best.distCount = distance;
    best.distRefLength = refLength;
  } else if (distance == best.distCount && refLength > best.distRefLength) {
    best.distRefLength = refLength;
  }
}

}  // namespace quorvan
