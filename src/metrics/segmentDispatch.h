#pragma once

#include <memory>
#include <vector>

#include "metrics/sentenceNgrams.h"
#include "text/translation.h"
#include "util/typedef.h"

namespace quorvan {

// The best references of a segment for the unigram metrics: the one with the most
// clipped word matches (the shortest among equals), and the one at the smallest
// distance max(candidate, reference length) - matches (the longest among equals).
struct UnigramMatches {
  int clipCount = -1;
  int clipRefLength = 0;
  int distCount = -1;
  int distRefLength = 0;
};

// Counts the n-grams of one candidate sentence in itself and in each of its references
// and clips them, once for all n-gram and unigram metrics. One object serves every
// segment of a thread, so that the n-gram table and the count vectors are reused.
class SegmentDispatch {
 public:
  void count(const SentenceBlock<SimpleWord>& cand, const vectSb& refs, int maxNgramLength);

  const std::vector<NgramPattern>& getPatterns() const { return ngrams.getPatterns(); }
  const std::vector<int>& getCandPatternCount() const { return ngrams.getOwnCounts(); }
  // Per pattern, its largest count in any one reference.
  const std::vector<int>& getRefPatternCount() const { return refPatternCount; }
  // Per pattern, min(candidate count, largest reference count).
  const std::vector<int>& getClipCount() const { return cCount; }
  const UnigramMatches& getUnigramMatches() const { return unigramMatches; }

 private:
  // The candidate words that the reference counts match, with clipping.
  int clipCountOnly1(const std::vector<int>& refCount) const;
  void chooseReference(int candLength, int refLength, int clipped);

  SentenceNgrams<SimpleWord> ngrams;
  std::vector<int> refCount;
  std::vector<int> refPatternCount;
  std::vector<int> cCount;
  UnigramMatches unigramMatches;
};

}  // namespace quorvan
