/*
 * Counts which n-grams of a candidate occur in its references, and how often after clipping.
 * SegmentDispatch::count first makes sure that the reference trie fits the segment, rebuilding it
 * only when the words or the order differ. findPatterns then walks the candidate's longest matches
 * and lists the distinct shared n-grams, from which the clipped counts and the best references for
 * unigram metrics follow. Results stay in the object's vectors until the next count, so they must
 * be read before then.
 */
#include "metrics/segmentDispatch.h"

#include <algorithm>
#include <cstdlib>

namespace quorvan {

namespace {

// The edges a segment's table is first sized for. Beyond it the table grows with the
// distinct n-grams met: a long segment of few distinct words would otherwise spread them
// over a table as large as its positions, and each lookup would miss the cache.
constexpr size_t MOST_EXPECTED_EDGES = size_t{1} << 16;

}  // namespace

// The words are compared, not their views: a view's memory may hold other words by now.
bool ReferenceNgrams::holds(const vectSb& refs, int maxNgramLength) const {
  // Equal lengths are needed as well as equal words, since the words lie end to end: "a b" and "c"
  // would otherwise pass for "a" and "b c". They also keep the comparison inside the stored words.
  if (maxNgramLength != order || refs.size() != lengths.size()) return false;
  size_t offset = 0;
  for (size_t r = 0; r < refs.size(); ++r) {
    const std::span<const SimpleWord> own = refs[r]->words;
    if (own.size() != lengths[r] ||
        !std::equal(own.begin(), own.end(), words.begin() + static_cast<std::ptrdiff_t>(offset))) {
      return false;
    }
    offset += own.size();
  }
  return true;
}

// Every reference's unigrams first, so that they are nodes 1 to unigrams; then reference
// after reference its longer n-grams, each counted in that reference alone.
void ReferenceNgrams::build(const vectSb& refs, int maxNgramLength) {
  order = maxNgramLength;
  const auto longest = static_cast<size_t>(std::max(maxNgramLength, 0));
  words.clear();
  lengths.clear();
  size_t expected = 0;
  for (const SentenceBlock<SimpleWord>* ref : refs) {
    words.insert(words.end(), ref->words.begin(), ref->words.end());
    lengths.push_back(ref->words.size());
    for (size_t n = 1; n <= std::min(longest, ref->words.size()); ++n) {
      expected += ref->words.size() - n + 1;
    }
  }
  edges.clear(std::min(expected, MOST_EXPECTED_EDGES));
  // The root is node 0. From here the size of largestCount is the next free node number, so it
  // must grow by one with every node entered.
  largestCount.assign(1, 0);
  unigramCounts.resize(refs.size());
  if (longest == 0) {
    for (auto& counts : unigramCounts) counts.clear();
    return;
  }
  for (const SentenceBlock<SimpleWord>* ref : refs) {
    for (SimpleWord word : ref->words) {
      const auto fresh = static_cast<unsigned>(largestCount.size());
      if (edges.insert(0, word, fresh) == fresh) largestCount.push_back(0);
    }
  }
  const auto unigrams = static_cast<unsigned>(largestCount.size() - 1);
  // Each place has one slot per length. Slots past the end of its reference are not written and
  // may hold old values, so readers must stay within room.
  ngramNodes.resize(words.size() * longest);
  room.resize(words.size());
  nextPlace.resize(words.size());
  firstPlace.assign(unigrams, NONE);
  size_t offset = 0;
  for (size_t r = 0; r < refs.size(); ++r) {
    const std::span<const SimpleWord> own = refs[r]->words;
    std::vector<int>& counts = unigramCounts[r];
    counts.assign(unigrams, 0);
    at.resize(own.size());
    for (size_t p = 0; p < own.size(); ++p) {
      at[p] = edges.find(0, own[p]);
      ++counts[at[p] - 1];
      ngramNodes[(offset + p) * longest] = at[p];
      room[offset + p] = static_cast<unsigned>(std::min(longest, own.size() - p));
    }
    for (unsigned node = 1; node <= unigrams; ++node) {
      largestCount[node] = std::max(largestCount[node], counts[node - 1]);
    }
    // Lengths must be entered in ascending order, because each level extends the nodes that the
    // level before left in at.
    for (size_t n = 2; n <= std::min(longest, own.size()); ++n) enterLevel(own, offset, n, at);
    offset += own.size();
  }
  // Going backwards leaves each word's places linked in ascending order. For a word at places 1
  // and 4, firstPlace ends as 1, nextPlace[1] as 4 and nextPlace[4] as NONE.
  for (size_t place = words.size(); place-- > 0;) {
    unsigned& first = firstPlace[ngramNodes[place * longest] - 1];
    nextPlace[place] = first;
    first = static_cast<unsigned>(place);
  }
}

void ReferenceNgrams::enterLevel(std::span<const SimpleWord> own, size_t offset, size_t n,
                                 std::vector<unsigned>& at) {
  const size_t ngrams = own.size() - n + 1;
  const auto longest = static_cast<size_t>(order);
  for (size_t p = 0; p < ngrams; ++p) {
    const auto fresh = static_cast<unsigned>(largestCount.size());
    at[p] = edges.insert(at[p], own[p + n - 1], fresh);
    if (at[p] == fresh) largestCount.push_back(0);
    ngramNodes[(offset + p) * longest + n - 1] = at[p];
  }
  refCount.resize(largestCount.size(), 0);
  for (size_t p = 0; p < ngrams; ++p) ++refCount[at[p]];
  // An n-gram occurring three times offers its count of 3 at the first visit and 0 at the other
  // two. Zeroing on the way leaves refCount all zero for the next level or reference, without a
  // pass over every node.
  for (size_t p = 0; p < ngrams; ++p) {
    int& count = refCount[at[p]];
    largestCount[at[p]] = std::max(largestCount[at[p]], count);
    count = 0;
  }
}

void SegmentDispatch::count(const SentenceBlock<SimpleWord>& cand, const vectSb& refs,
                            int maxNgramLength) {
  // A rebuild renumbers the nodes, so entered changes with it to tell users of getPatternNodes
  // that node numbers they kept are out of date.
  if (!references.holds(refs, maxNgramLength)) {
    references.build(refs, maxNgramLength);
    ++entered;
  }
  findPatterns(cand.words, maxNgramLength);
  refPatternCount.resize(patterns.size());
  cCount.resize(patterns.size());
  for (size_t k = 0; k < patterns.size(); ++k) {
    refPatternCount[k] = references.largestCountOf(patternNodes[k]);
    cCount[k] = std::min(candPatternCount[k], refPatternCount[k]);
  }
  unigramMatches = UnigramMatches{};
  const int candLength = static_cast<int>(cand.words.size());
  for (size_t r = 0; r < refs.size(); ++r) {
    chooseReference(candLength, references.referenceLength(r), clipCountOnly1(r));
  }
}

// A position holds an n-gram of every length up to its longest match; the patterns are
// then taken length by length.
void SegmentDispatch::findPatterns(std::span<const SimpleWord> words, int maxNgramLength) {
  patterns.clear();
  candPatternCount.clear();
  patternNodes.clear();
  // A new stamp voids every node's pattern at once. When the counter wraps to 0, old stamps could
  // equal new ones, so they are wiped and counting restarts at 1; 0 is left to mean never stamped.
  if (++stamp == 0) {
    std::fill(nodeStamp.begin(), nodeStamp.end(), 0);
    stamp = 1;
  }
  if (nodeStamp.size() < references.nodes()) {
    nodeStamp.resize(references.nodes(), 0);
    patternOfNode.resize(references.nodes());
  }
  const size_t m = words.size();
  matchLength.resize(m);
  matchPlace.resize(m);
  live.clear();
  if (maxNgramLength > 0) {
    for (size_t p = 0; p < m; ++p) {
      matchLength[p] = references.longestMatch(words, p, matchPlace[p]);
      if (matchLength[p] != 0) live.push_back(static_cast<unsigned>(p));
    }
  }
  // Held apart from the vectors that grow in the loop, so that they stay in registers.
  unsigned* const stampOf = nodeStamp.data();
  unsigned* const patternOf = patternOfNode.data();
  for (unsigned n = 1; !live.empty(); ++n) {
    size_t kept = 0;
    for (const unsigned p : live) {
      // Positions with a longer match are moved to the front of live for the next length. kept
      // never passes the read position, so the list can be compacted while it is read.
      if (matchLength[p] > n) live[kept++] = p;
      const unsigned node = references.nodeAt(matchPlace[p], n);
      if (stampOf[node] != stamp) {
        stampOf[node] = stamp;
        patternOf[node] = static_cast<unsigned>(patterns.size());
        // This position was also live at length n - 1, so its shorter n-gram already has a pattern
        // under the current stamp.
        const int prefixPattern =
            n == 1 ? -1 : static_cast<int>(patternOf[references.nodeAt(matchPlace[p], n - 1)]);
        patterns.push_back(NgramPattern{words[p + n - 1], prefixPattern, static_cast<unsigned>(n),
                                        static_cast<unsigned>(p)});
        candPatternCount.push_back(0);
        patternNodes.push_back(node);
      }
      ++candPatternCount[patternOf[node]];
    }
    live.resize(kept);
  }
}

int SegmentDispatch::clipCountOnly1(size_t r) const {
  int matched = 0;
  // Unigrams come first.
  for (size_t k = 0; k < patterns.size() && patterns[k].length == 1; ++k) {
    // Clipping is against this reference alone, unlike cCount: a word three times in the candidate
    // and twice here adds 2.
    matched += std::min(candPatternCount[k], references.unigramCount(r, patternNodes[k]));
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
  // A candidate of 7 words with 4 matches is at distance max(3, 1) = 3 from a reference of 5, and
  // also from one of 6 with 4 matches; the tie goes to the length 6.
  const int distance = std::max(std::abs(candLength - clipped), std::abs(refLength - clipped));
  if (best.distCount == -1 || distance < best.distCount) {
    best.distCount = distance;
    best.distRefLength = refLength;
  } else if (distance == best.distCount && refLength > best.distRefLength) {
    best.distRefLength = refLength;
  }
}

}  // namespace quorvan
