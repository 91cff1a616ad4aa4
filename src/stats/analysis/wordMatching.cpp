/*
 * Matches equal words by sorting both sides by address and walking the candidate's runs, so that a
 * word matches at most as often as the reference holds it. setReference comes first, and its
 * sorted list serves any number of match calls.
 */
#include "stats/analysis/wordMatching.h"

#include <algorithm>
#include <functional>

namespace quorvan {

void OccurrenceMatcher::setReference(std::span<const SimpleWord> reference) {
  referenceWords.assign(reference.begin(), reference.end());
  // std::less orders even unrelated pointers, which < doesn't promise; match must search with the
  // same order.
  std::sort(referenceWords.begin(), referenceWords.end(), std::less<SimpleWord>());
}

const std::vector<unsigned char>& OccurrenceMatcher::match(std::span<const SimpleWord> candidate) {
  matched.assign(candidate.size(), 0);
  candidateWords.clear();
  for (size_t i = 0; i < candidate.size(); ++i) candidateWords.emplace_back(candidate[i], i);
  const std::less<SimpleWord> less;
  std::sort(candidateWords.begin(), candidateWords.end(), [&](const auto& a, const auto& b) {
    return a.first != b.first ? less(a.first, b.first) : a.second < b.second;
  });
  // Within one word's run the positions ascend: its first occurrences take the matches.
  for (size_t k = 0; k < candidateWords.size();) {
    const SimpleWord word = candidateWords[k].first;
    const auto [from, to] =
        std::equal_range(referenceWords.begin(), referenceWords.end(), word, less);
    // Reference a b a and candidate a a a b: a has 2 available, so the flags become 1 1 0 1.
    size_t available = static_cast<size_t>(to - from);
    for (; k < candidateWords.size() && candidateWords[k].first == word; ++k) {
      if (available > 0) {
        matched[candidateWords[k].second] = 1;
        --available;
      }
    }
  }
  return matched;
}

}  // namespace quorvan
