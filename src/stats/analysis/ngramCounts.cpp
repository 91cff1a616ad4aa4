#include "stats/analysis/ngramCounts.h"

#include <algorithm>
#include <cmath>

namespace quorvan {

namespace {

void countNgrams(std::span<const SimpleWord> words,
                 std::unordered_map<NgramKey, int, NgramKeyHash>& counts) {
  counts.clear();
  for (size_t start = 0; start < words.size(); ++start) {
    NgramKey key{};
    for (int n = 0; n < MAX_ANALYSIS_ORDER && start + n < words.size(); ++n) {
      key[n] = words[start + n];
      ++counts[key];
    }
  }
}

int orderOf(const NgramKey& key) {
  return static_cast<int>(std::count_if(key.begin(), key.end(), [](SimpleWord w) { return w; }));
}

}  // namespace

void ClippedNgrams::count(std::span<const SimpleWord> candidate,
                          std::span<const SimpleWord> reference) {
  countNgrams(reference, referenceCounts);
  countNgrams(candidate, candidateCounts);
  matches.clear();
  orderMatches.fill(0);
  for (int n = 0; n < MAX_ANALYSIS_ORDER; ++n) {
    orderTotals[n] = candidate.size() > static_cast<size_t>(n) ? int(candidate.size()) - n : 0;
  }
  for (const auto& [key, count] : candidateCounts) {
    const auto found = referenceCounts.find(key);
    if (found == referenceCounts.end()) continue;
    const int clippedCount = std::min(count, found->second);
    matches.emplace(key, clippedCount);
    orderMatches[orderOf(key) - 1] += clippedCount;
  }
}

double sentenceBleu(const ClippedNgrams& counts, size_t candidateLength, size_t referenceLength,
                    double k) {
  if (candidateLength == 0 || counts.matchesOfOrder()[0] == 0) return 0;
  double logSum = 0;
  for (int n = 0; n < MAX_ANALYSIS_ORDER; ++n) {
    const double smoothing = n == 0 ? 0 : k;
    const double matches = counts.matchesOfOrder()[n] + smoothing;
    const double total = counts.totalOfOrder()[n] + smoothing;
    if (matches == 0 || total == 0) return 0;
    logSum += std::log(matches / total);
  }
  const double c = double(candidateLength), r = double(referenceLength);
  const double brevity = c < r ? std::exp(1 - r / c) : 1;
  return 100 * brevity * std::exp(logSum / MAX_ANALYSIS_ORDER);
}

}  // namespace quorvan
