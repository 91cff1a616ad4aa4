/*
 * Counts the n-grams a candidate shares with a reference and scores the sentence from them. count
 * sorts the n-grams of both and merges the two lists in one pass; clippedCount then searches the
 * matches, and sentenceBleu uses the sums per order. The results last until the next count, which
 * reuses the buffers.
 */
#include "stats/analysis/ngramCounts.h"

#include <algorithm>

namespace quorvan {

namespace {

void sortedNgrams(std::span<const SimpleWord> words, std::vector<NgramKey>& ngrams) {
  ngrams.clear();
  for (size_t start = 0; start < words.size(); ++start) {
    // The key grows in place, so one start gives every order: a b c with orders up to 2 gives a, a
    // b, b, b c and c before sorting. Unused places stay null, which orderOf relies on.
    NgramKey key{};
    for (size_t n = 0; n < MAX_ANALYSIS_ORDER && start + n < words.size(); ++n) {
      key[n] = words[start + n];
      ngrams.push_back(key);
    }
  }
  std::sort(ngrams.begin(), ngrams.end(), NgramKeyLess());
}

int orderOf(const NgramKey& key) {
  return static_cast<int>(std::count_if(key.begin(), key.end(), [](SimpleWord w) { return w; }));
}

}  // namespace

void ClippedNgrams::count(std::span<const SimpleWord> candidate,
                          std::span<const SimpleWord> reference) {
  sortedNgrams(reference, referenceNgrams);
  sortedNgrams(candidate, candidateNgrams);
  matches.clear();
  orderMatches.fill(0);
  for (size_t n = 0; n < MAX_ANALYSIS_ORDER; ++n) {
    // Three words give 3, 2 and 1 n-grams of the first three orders; the test keeps the unsigned
    // subtraction from wrapping beyond.
    orderTotals[n] = candidate.size() > n ? static_cast<int>(candidate.size() - n) : 0;
  }
  const NgramKeyLess less;
  auto ref = referenceNgrams.begin();
  for (auto cand = candidateNgrams.begin(); cand != candidateNgrams.end();) {
    const auto candEnd = std::upper_bound(cand, candidateNgrams.end(), *cand, less);
    // Both lists share one order, so the search goes on from the last position and never back.
    ref = std::lower_bound(ref, referenceNgrams.end(), *cand, less);
    const auto refEnd = std::upper_bound(ref, referenceNgrams.end(), *cand, less);
    // An n-gram three times in the candidate and twice in the reference counts 2.
    const int clippedCount = static_cast<int>(std::min(candEnd - cand, refEnd - ref));
    if (clippedCount > 0) {
      // Appended in ascending key order, which the binary search in clippedCount needs.
      matches.emplace_back(*cand, clippedCount);
      orderMatches[orderOf(*cand) - 1] += clippedCount;
    }
    cand = candEnd;
    ref = refEnd;
  }
}

int ClippedNgrams::clippedCount(const NgramKey& key) const {
  const auto found = std::lower_bound(matches.begin(), matches.end(), key,
                                      [](const Entry& entry, const NgramKey& wanted) {
                                        return NgramKeyLess()(entry.first, wanted);
                                      });
  return found != matches.end() && found->first == key ? found->second : 0;
}

double sentenceBleu(const ClippedNgrams& counts, size_t candidateLength, size_t referenceLength,
                    const BleuSmoothing& smoothing) {
  std::array<double, MAX_ANALYSIS_ORDER> matches{}, totals{};
  for (int n = 0; n < MAX_ANALYSIS_ORDER; ++n) {
    matches[n] = counts.matchesOfOrder()[n];
    totals[n] = counts.totalOfOrder()[n];
  }
  return smoothing.score(matches.data(), totals.data(), MAX_ANALYSIS_ORDER, double(candidateLength),
                         double(referenceLength), 100);
}

}  // namespace quorvan
