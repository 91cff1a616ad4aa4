#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "metrics/bleuSmoothing.h"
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

// Orders n-grams by their words' addresses: any fixed order serves to find equal ones.
struct NgramKeyLess {
  bool operator()(const NgramKey& a, const NgramKey& b) const {
    for (size_t k = 0; k < a.size(); ++k) {
      if (a[k] != b[k]) return std::less<SimpleWord>()(a[k], b[k]);
    }
    return false;
  }
};

// The clipped n-gram counts of a candidate against one reference, orders 1 to 4: for every
// candidate n-gram min(count in the candidate, count in the reference). The n-grams are
// sorted lists kept between segments, so a segment allocates nothing once they have grown.
class ClippedNgrams {
 public:
  using Entry = std::pair<NgramKey, int>;

  void count(std::span<const SimpleWord> candidate, std::span<const SimpleWord> reference);
  // The n-grams with a clipped count above 0, with that count, in NgramKeyLess order.
  const std::vector<Entry>& clipped() const { return matches; }
  // The clipped count of one n-gram, 0 when it has none.
  int clippedCount(const NgramKey& key) const;
  // Per order 1..4 (index 0..3): the clipped matches and the candidate n-grams.
  const std::array<int, MAX_ANALYSIS_ORDER>& matchesOfOrder() const { return orderMatches; }
  const std::array<int, MAX_ANALYSIS_ORDER>& totalOfOrder() const { return orderTotals; }

 private:
  std::vector<NgramKey> referenceNgrams;
  std::vector<NgramKey> candidateNgrams;
  std::vector<Entry> matches;
  std::array<int, MAX_ANALYSIS_ORDER> orderMatches{};
  std::array<int, MAX_ANALYSIS_ORDER> orderTotals{};
};

// The analyses' sentence BLEU unless the run names another: add-1 smoothing, 1 added to the
// matches and the totals of the orders above 1.
constexpr BleuSmoothing ADD_ONE_SMOOTHING{BleuSmoothing::Method::ADD_K, 1};

// Sentence BLEU of orders 1–4 against one reference on the 0–100 scale, orders without
// matches smoothed by the rule; without a unigram match it is 0.
double sentenceBleu(const ClippedNgrams& counts, size_t candidateLength, size_t referenceLength,
                    const BleuSmoothing& smoothing = ADD_ONE_SMOOTHING);

}  // namespace quorvan
