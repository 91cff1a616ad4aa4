/*
 * Chooses segments that show where one system beats the other, and prepares a segment for display.
 * exampleSegments ranks by the difference of the sentence scores and passes over repeated texts.
 * showExample marks words in two independent ways: by matching candidates and reference, and by a
 * longest common subsequence of the two candidates.
 */
#include "stats/analysis/examples.h"

#include <algorithm>
#include <numeric>
#include <span>

#include "stats/analysis/wordMatching.h"
#include "util/support.h"

namespace quorvan {

namespace {

bool sameWords(std::span<const SimpleWord> a, std::span<const SimpleWord> b) {
  // Given both ends, equal also tells apart sentences where one is only the beginning of the
  // other.
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// Longer pairs are shown without a diff: its table would grow with the product.
constexpr size_t MAX_DIFF_CELLS = size_t{1} << 22;

// Marks the words of a and b that one longest common subsequence of the two keeps.
void markCommon(std::span<const SimpleWord> a, std::span<const SimpleWord> b,
                std::vector<ShownWord>& shownA, std::vector<ShownWord>& shownB) {
  const size_t n = a.size(), m = b.size();
  // The words keep their default of being in the other candidate, so none shows as a difference.
  // Two sentences of 2048 words just fit.
  if (n * m > MAX_DIFF_CELLS) return;
  std::vector<unsigned> table((n + 1) * (m + 1), 0);
  auto at = [&](size_t i, size_t j) -> unsigned& { return table[i * (m + 1) + j]; };
  // at(i, j) becomes the length of the longest common subsequence of a from i and b from j on.
  // Filling from the end lets the walk below go forwards; the extra row and column stay 0 for the
  // empty tails.
  for (size_t i = n; i-- > 0;) {
    for (size_t j = m; j-- > 0;) {
      at(i, j) = a[i] == b[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    }
  }
  for (ShownWord& word : shownA) word.inOtherCandidate = false;
  for (ShownWord& word : shownB) word.inOtherCandidate = false;
  size_t i = 0, j = 0;
  // Follows one best path through the table. On a tie a's word is dropped: for x y against y x, x
  // is passed over and y is kept. Words left when one side ends stay unmarked.
  while (i < n && j < m) {
    if (a[i] == b[j]) {
      shownA[i++].inOtherCandidate = true;
      shownB[j++].inOtherCandidate = true;
    } else if (at(i + 1, j) >= at(i, j + 1)) {
      ++i;
    } else {
      ++j;
    }
  }
}

std::vector<ShownWord> shown(std::span<const SimpleWord> words) {
  std::vector<ShownWord> out;
  out.reserve(words.size());
  for (SimpleWord word : words) out.push_back({toUtf8(*word)});
  return out;
}

}  // namespace

std::vector<unsigned> exampleSegments(const Corpus& corpus, size_t first, size_t second,
                                      const std::vector<double>& better,
                                      const std::vector<double>& worse, size_t count) {
  std::vector<unsigned> order(better.size());
  std::iota(order.begin(), order.end(), 0U);
  std::stable_sort(order.begin(), order.end(), [&](unsigned a, unsigned b) {
    return better[a] - worse[a] > better[b] - worse[b];
  });
  std::vector<unsigned> chosen;
  for (unsigned segment : order) {
    // The differences descend, so the first segment that better does not win ends the search, and
    // fewer than count may be chosen.
    if (chosen.size() == count || !(better[segment] > worse[segment])) break;
    auto sameTriple = [&](unsigned other) {
      for (size_t side : {first, second}) {
        if (!sameWords(corpus.candidates[segment][side]->words,
                       corpus.candidates[other][side]->words)) {
          return false;
        }
      }
      return sameWords(corpus.references[segment][0]->words, corpus.references[other][0]->words);
    };
    if (std::none_of(chosen.begin(), chosen.end(), sameTriple)) chosen.push_back(segment);
  }
  return chosen;
}

Example showExample(const Corpus& corpus, unsigned segment, size_t first, size_t second,
                    double firstScore, double secondScore) {
  const auto reference = corpus.references[segment][0]->words;
  const auto one = corpus.candidates[segment][first]->words;
  const auto other = corpus.candidates[segment][second]->words;
  Example example{segment, firstScore, secondScore, shown(reference), shown(one), shown(other)};
  OccurrenceMatcher matcher;
  matcher.setReference(reference);
  // Held by value, so that matching the other candidate cannot change these flags.
  const std::vector<unsigned char> oneMatched = matcher.match(one);
  const std::vector<unsigned char> otherMatched = matcher.match(other);
  for (size_t k = 0; k < one.size(); ++k) example.first[k].matchedByFirst = oneMatched[k];
  for (size_t k = 0; k < other.size(); ++k) example.second[k].matchedBySecond = otherMatched[k];
  // A reference word is matched by a candidate when the candidate's occurrences reach it.
  for (auto [candidate, byFirst] : {std::pair{one, true}, std::pair{other, false}}) {
    // This replaces the reference set above, so both candidates must have been matched before.
    matcher.setReference(candidate);
    const std::vector<unsigned char>& matched = matcher.match(reference);
    for (size_t k = 0; k < reference.size(); ++k) {
      if (!matched[k]) continue;
      (byFirst ? example.reference[k].matchedByFirst : example.reference[k].matchedBySecond) = true;
    }
  }
  markCommon(one, other, example.first, example.second);
  return example;
}

}  // namespace quorvan
