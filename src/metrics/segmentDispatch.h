#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "metrics/trieEdges.h"
#include "text/translation.h"
#include "util/typedef.h"

namespace quorvan {

// One distinct n-gram of a candidate sentence that some reference of its segment holds.
struct NgramPattern {
  SimpleWord word;  // its last word
  int prefix;       // the pattern of its first length-1 words; -1 for a unigram
  unsigned length;
  unsigned start;  // where it first occurs in the candidate
};

// The best references of a segment for the unigram metrics: the one with the most
// clipped word matches (the shortest among equals), and the one at the smallest
// distance max(candidate, reference length) - matches (the longest among equals).
struct UnigramMatches {
  int clipCount = -1;
  int clipRefLength = 0;
  int distCount = -1;
  int distRefLength = 0;
};

// The n-grams of one segment's references up to an order, as a trie over words in one
// table: per node its largest count in any one reference, and per reference the counts of
// the unigrams, which are nodes 1 to unigrams.
class ReferenceNgrams {
 public:
  static constexpr unsigned NONE = TrieEdges<SimpleWord>::NONE;

  // Whether it was built from references of these very words, up to that order.
  bool holds(const vectSb& refs, int maxNgramLength) const;
  void build(const vectSb& refs, int maxNgramLength);

  unsigned find(unsigned node, SimpleWord word) const { return edges.find(node, word); }
  // The longest n-gram, up to the order, that starts at position p of words and that some
  // reference holds: its length, with place set to where it begins in the references' words.
  unsigned longestMatch(std::span<const SimpleWord> words, size_t p, unsigned& place) const;
  // The node of the n words at place in the references' words, for n up to what the
  // reference holds from there and up to the order.
  unsigned nodeAt(unsigned place, unsigned n) const {
    return ngramNodes[size_t{place} * static_cast<size_t>(order) + n - 1];
  }
  SimpleWord wordAt(unsigned place) const { return words[place]; }
  size_t nodes() const { return largestCount.size(); }
  int largestCountOf(unsigned node) const { return largestCount[node]; }
  int unigramCount(size_t ref, unsigned node) const { return unigramCounts[ref][node - 1]; }
  int referenceLength(size_t ref) const { return static_cast<int>(lengths[ref]); }

 private:
  // Enters the n-grams of length n of a reference whose (n-1)-grams' nodes are in at.
  void enterLevel(std::span<const SimpleWord> words, size_t offset, size_t n,
                  std::vector<unsigned>& at);

  int order = 0;
  std::vector<SimpleWord> words;  // every reference's words, one after another
  std::vector<size_t> lengths;    // per reference
  TrieEdges<SimpleWord> edges;
  std::vector<int> largestCount;                // per node; node 0 is the root
  std::vector<std::vector<int>> unigramCounts;  // per reference, per unigram node
  std::vector<int> refCount;                    // per node, while one reference is counted
  std::vector<unsigned> at;
  // Matches are found from the places of their first word, by comparing words: cheaper than
  // a lookup per word of a match.
  std::vector<unsigned> ngramNodes;  // per place in words, per length up to the order
  std::vector<unsigned> room;        // per place, the words up to its reference's end or the order
  std::vector<unsigned> firstPlace;  // per unigram node
  std::vector<unsigned> nextPlace;   // per place, the next place of its word, or NONE
};

inline unsigned ReferenceNgrams::longestMatch(std::span<const SimpleWord> cand, size_t p,
                                              unsigned& place) const {
  const unsigned unigram = edges.find(0, cand[p]);
  if (unigram == NONE) return 0;
  const size_t limit = std::min(static_cast<size_t>(order), cand.size() - p);
  unsigned best = 0;
  for (unsigned q = firstPlace[unigram - 1]; q != NONE; q = nextPlace[q]) {
    const size_t most = std::min<size_t>(limit, room[q]);
    unsigned length = 1;
    while (length < most && words[q + length] == cand[p + length]) ++length;
    if (length > best) {
      best = length;
      place = q;
      if (best == limit) break;
    }
  }
  return best;
}

// Counts the n-grams of one candidate sentence in itself and in each of its references
// and clips them, once for all n-gram and unigram metrics. One object serves every
// segment of a thread. Every system's candidate of a segment meets the same references:
// their n-grams are entered once, and a candidate only looks its own up among them. A
// candidate's n-grams that no reference holds clip to 0 and are left out.
class SegmentDispatch {
 public:
  void count(const SentenceBlock<SimpleWord>& cand, const vectSb& refs, int maxNgramLength);

  // By length, and within a length by first occurrence: a pattern's prefix comes before it.
  const std::vector<NgramPattern>& getPatterns() const { return patterns; }
  const std::vector<int>& getCandPatternCount() const { return candPatternCount; }
  // Per pattern, its largest count in any one reference.
  const std::vector<int>& getRefPatternCount() const { return refPatternCount; }
  // Per pattern, min(candidate count, largest reference count).
  const std::vector<int>& getClipCount() const { return cCount; }
  // Per pattern, its node among the references' n-grams: the same n-gram has the same node
  // for every candidate of a segment, until the references change.
  const std::vector<unsigned>& getPatternNodes() const { return patternNodes; }
  size_t referenceNodes() const { return references.nodes(); }
  // Changes whenever the references' n-grams are entered anew.
  uint64_t referencesEntered() const { return entered; }
  const UnigramMatches& getUnigramMatches() const { return unigramMatches; }

 private:
  // The candidate's n-grams among the references', level by level.
  void findPatterns(std::span<const SimpleWord> words, int maxNgramLength);
  // The candidate words that reference r's counts match, with clipping.
  int clipCountOnly1(size_t r) const;
  void chooseReference(int candLength, int refLength, int clipped);

  ReferenceNgrams references;
  uint64_t entered = 0;
  std::vector<NgramPattern> patterns;
  std::vector<int> candPatternCount;
  std::vector<int> refPatternCount;
  std::vector<int> cCount;
  std::vector<unsigned> patternNodes;  // per pattern, its node among the references'
  // Per node of the references' trie, its pattern, where stamped with this candidate's stamp.
  std::vector<unsigned> patternOfNode;
  std::vector<unsigned> nodeStamp;
  unsigned stamp = 0;
  // Per candidate position, its longest match among the references and where that begins.
  std::vector<unsigned> matchLength;
  std::vector<unsigned> matchPlace;
  std::vector<unsigned> live;  // the positions whose match reaches the length at hand
  UnigramMatches unigramMatches;
};

}  // namespace quorvan
