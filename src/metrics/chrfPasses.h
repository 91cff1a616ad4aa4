#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "metrics/ngramNumbers.h"

namespace quorvan {

// chrF's counts of a segment too long for one n-gram table, in passes over its texts: each pass
// numbers and counts only the n-grams that its range of hash values owns, so that no table holds
// more than about numbersPerPass numbers and no text is held as code points. An n-gram of order
// n is owned by the hash of its first min(n, 3) units: every occurrence of it is counted in the
// same pass, and a pass walks each place only as far as it owns orders.
class ChrFPasses {
 public:
  // About 4 MB of tables at most (a pass of unlucky hash values may take more).
  static constexpr size_t NUMBERS_PER_PASS = size_t{1} << 17;

  explicit ChrFPasses(size_t numbersPerPass = NUMBERS_PER_PASS) : numbersPerPass(numbersPerPass) {}

  // Per reference r, per order n of 1..maxOrder, the candidate's n-grams, the reference's and the
  // clipped matches at stats[r * width + 3 * (n - 1)]; all 0 for an order the reference has no
  // n-gram of. Characters are code points with white space removed, or kept but at the end.
  void countChars(const std::vector<std::string_view>& refs, std::string_view cand, int maxOrder,
                  bool keepWhiteSpace, double* stats, size_t width);
  // The same for words: white-space separated, with one trailing or else leading ASCII
  // punctuation mark as a word of its own.
  void countWords(const std::vector<std::string_view>& refs, std::string_view cand, int maxOrder,
                  double* stats, size_t width);
  size_t bytes() const;

  // A word of a text, and the hash of its bytes that chooses the passes owning its n-grams.
  struct Word {
    uint64_t hash;
    std::string_view text;
  };
  // The hash values whose n-grams one pass owns, both ends included.
  struct HashRange {
    uint64_t first;
    uint64_t last;
  };

 private:
  template <class Units>
  void count(const std::vector<std::string_view>& refs, std::string_view cand, double* stats,
             size_t width);
  // The numbers that one pass would give the references, at most; their lengths in units.
  template <class Units>
  size_t estimate(const std::vector<std::string_view>& refs, std::vector<size_t>& refLengths);
  // Numbers and counts reference r's n-grams that the range owns; its length in units.
  template <class Units>
  size_t countReference(std::string_view text, size_t r, const HashRange& range);
  // Adds the candidate's matches of the n-grams that the range owns; its length in units.
  template <class Units>
  size_t matchCandidate(std::string_view text, const HashRange& range);

  size_t numbersPerPass;
  int maxOrder = 0;
  bool keepWhiteSpace = false;
  size_t references = 0;
  NgramNumbers numbers;
  NgramNumbers wordPaths;           // the pass's words, as paths of code points
  std::vector<uint32_t> refCounts;  // per number, per reference
  std::vector<uint32_t> used;       // per number, the candidate's occurrences so far
  std::vector<uint64_t> matches;    // per order, per reference
  // The units of the place visited and of those after it.
  std::vector<uint32_t> charRing;
  std::vector<Word> wordRing;
};

}  // namespace quorvan
