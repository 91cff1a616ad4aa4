/*
 * Finds the n-grams that tell two systems apart by summing each system's clipped matches per
 * n-gram and turning the two sums into one salience. A first pass over the segments gathers the
 * sums, two partial sorts pick the ends of the ranking, and a second pass records the segments
 * where the selected n-grams' counts differ. That second pass writes through pointers into the
 * result lists, so the lists must have their final size before it starts.
 */
#include "stats/analysis/ngramSalience.h"

#include <algorithm>
#include <unordered_map>

#include "stats/analysis/ngramCounts.h"
#include "util/support.h"

namespace quorvan {

namespace {

struct Sums {
  long long first = 0;
  long long second = 0;
};

// The unused places of a key come last, so the first null ends the text.
string_T keyText(const NgramKey& key) {
  string_T text;
  for (SimpleWord word : key) {
    if (word == nullptr) break;
    if (!text.empty()) text += U' ';
    text += *word;
  }
  return text;
}

struct Ranked {
  NgramKey key;
  Sums sums;
  double salience;
  string_T text;
};

// The selected n-grams' segments: where the two systems' clipped counts differ.
void collectSegments(const Corpus& corpus, size_t first, size_t second,
                     const std::unordered_map<NgramKey, NgramDifference*, NgramKeyHash>& wanted) {
  ClippedNgrams one, other;
  for (size_t i = 0; i < corpus.candidates.size(); ++i) {
    const auto reference = corpus.references[i][0]->words;
    one.count(corpus.candidates[i][first]->words, reference);
    other.count(corpus.candidates[i][second]->words, reference);
    for (const auto& [key, difference] : wanted) {
      // Segments where both systems match equally often are left out. As i ascends, each segment
      // list comes out ascending.
      if (one.clippedCount(key) != other.clippedCount(key)) {
        difference->segments.push_back(static_cast<unsigned>(i));
      }
    }
  }
}

}  // namespace

SalienceLists ngramDifferences(const Corpus& corpus, size_t first, size_t second, size_t listSize) {
  std::unordered_map<NgramKey, Sums, NgramKeyHash> sums;
  ClippedNgrams counts;
  for (size_t i = 0; i < corpus.candidates.size(); ++i) {
    const auto reference = corpus.references[i][0]->words;
    // One counter serves both systems, so its entries are added up before the next count replaces
    // them.
    counts.count(corpus.candidates[i][first]->words, reference);
    for (const auto& [key, count] : counts.clipped()) sums[key].first += count;
    counts.count(corpus.candidates[i][second]->words, reference);
    for (const auto& [key, count] : counts.clipped()) sums[key].second += count;
  }
  std::vector<Ranked> ranked;
  ranked.reserve(sums.size());
  for (const auto& [key, sum] : sums) {
    // Adding 1 to each side keeps the ratio off 0 and 1 and holds rare n-grams nearer to 0.5: sums
    // 1 and 0 give 2/3, 9 and 0 give 10/11, 4 and 4 give 0.5.
    const double salience = double(sum.first + 1) / double(sum.first + sum.second + 2);
    ranked.push_back({key, sum, salience, keyText(key)});
  }
  auto byText = [](const Ranked& a, const Ranked& b) { return a.text < b.text; };
  std::sort(ranked.begin(), ranked.end(), byText);
  std::vector<Ranked> highest = ranked, lowest = std::move(ranked);
  const size_t highCount = std::min(listSize, highest.size());
  const size_t lowCount = std::min(listSize, lowest.size());
  // Only the first highCount places end up in order; the rest is unspecified, and fill doesn't
  // read it.
  std::partial_sort(highest.begin(), highest.begin() + static_cast<std::ptrdiff_t>(highCount),
                    highest.end(), [](const Ranked& a, const Ranked& b) {
                      return a.salience != b.salience ? a.salience > b.salience : a.text < b.text;
                    });
  std::partial_sort(lowest.begin(), lowest.begin() + static_cast<std::ptrdiff_t>(lowCount),
                    lowest.end(), [](const Ranked& a, const Ranked& b) {
                      return a.salience != b.salience ? a.salience < b.salience : a.text < b.text;
                    });
  SalienceLists lists;
  auto fill = [](const std::vector<Ranked>& from, size_t count, std::vector<NgramDifference>& to) {
    for (size_t k = 0; k < count; ++k) {
      const Ranked& entry = from[k];
      to.push_back({toUtf8(entry.text),
                    static_cast<int>(std::count_if(entry.key.begin(), entry.key.end(),
                                                   [](SimpleWord w) { return w != nullptr; })),
                    entry.sums.first,
                    entry.sums.second,
                    entry.salience,
                    {}});
    }
  };
  fill(highest, highCount, lists.highest);
  fill(lowest, lowCount, lists.lowest);
  std::unordered_map<NgramKey, NgramDifference*, NgramKeyHash> wanted;
  for (size_t k = 0; k < highCount; ++k) wanted[highest[k].key] = &lists.highest[k];
  // An n-gram on both lists (a short corpus) takes its segments from the first list.
  for (size_t k = 0; k < lowCount; ++k) wanted.emplace(lowest[k].key, &lists.lowest[k]);
  collectSegments(corpus, first, second, wanted);
  // An n-gram on both lists was collected only through its entry in highest, so its entry in
  // lowest gets a copy of the segments here.
  for (size_t k = 0; k < lowCount; ++k) {
    const auto found = wanted.find(lowest[k].key);
    if (found->second != &lists.lowest[k]) lists.lowest[k].segments = found->second->segments;
  }
  return lists;
}

}  // namespace quorvan
