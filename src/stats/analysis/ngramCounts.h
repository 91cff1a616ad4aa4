#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <unordered_map>

#include "util/typedef.h"

namespace quorvan {

// An n-gram of order 1 to 4 by its words, the unused places null.
using NgramKey = std::array<SimpleWord, 4>;

struct NgramKeyHash {
  size_t operator()(const NgramKey& key) const {
    uint64_t hash = 1469598103934665603ULL;
    for (SimpleWord word : key) {
      hash ^= reinterpret_cast<uintptr_t>(word);
      hash *= 1099511628211ULL;
    }
    return static_cast<size_t>(hash ^ (hash >> 29));
  }
};

inline constexpr int MAX_ANALYSIS_ORDER = 4;

// The clipped n-gram counts of a candidate against one reference, orders 1 to 4: for every
// candidate n-gram min(count in the candidate, count in the reference). The maps are kept
// between segments.
class ClippedNgrams {
 public:
  void count(std::span<const SimpleWord> candidate, std::span<const SimpleWord> reference);
  // The n-grams with a clipped count above 0, with that count.
  const std::unordered_map<NgramKey, int, NgramKeyHash>& clipped() const { return matches; }
  // Per order 1..4 (index 0..3): the clipped matches and the candidate n-grams.
  const std::array<int, MAX_ANALYSIS_ORDER>& matchesOfOrder() const { return orderMatches; }
  const std::array<int, MAX_ANALYSIS_ORDER>& totalOfOrder() const { return orderTotals; }

 private:
  std::unordered_map<NgramKey, int, NgramKeyHash> referenceCounts;
  std::unordered_map<NgramKey, int, NgramKeyHash> candidateCounts;
  std::unordered_map<NgramKey, int, NgramKeyHash> matches;
  std::array<int, MAX_ANALYSIS_ORDER> orderMatches{};
  std::array<int, MAX_ANALYSIS_ORDER> orderTotals{};
};

// Sentence BLEU of orders 1–4 against one reference on the 0–100 scale, with add-k
// smoothing: k is added to the matches and the totals of the orders above 1; without a
// unigram match it is 0.
double sentenceBleu(const ClippedNgrams& counts, size_t candidateLength, size_t referenceLength,
                    double k = 1);

}  // namespace quorvan
