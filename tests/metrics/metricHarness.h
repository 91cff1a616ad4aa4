#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "metrics/metric.h"
#include "metrics/synonyms.h"
#include "stats/segmentStatistics.h"
#include "text/corpus.h"
#include "text/textStore.h"
#include "text/translation.h"
#include "text/wordStorage.h"

namespace quorvan {

// Sentences of interned words, written as texts with words separated by blanks; each
// keeps its text too, for the metrics that read characters.
class Words {
 public:
  SentenceBlock<SimpleWord>* sentence(std::string_view text);
  std::vector<SimpleWord> words(std::string_view text) {
    const std::span<const SimpleWord> found = sentence(text)->words;
    return {found.begin(), found.end()};
  }
  WordStorage& storage() { return wordStorage; }

 private:
  WordStorage wordStorage;
  TextStore texts;
  Translation<SimpleWord> sentences;
};

struct Segment {
  const char* cand;
  std::vector<const char*> refs;
};

inline std::vector<SimpleWord> ngramOf(std::span<const SimpleWord> words, size_t start, size_t n) {
  return {words.begin() + static_cast<long>(start), words.begin() + static_cast<long>(start + n)};
}

inline int occurrences(std::span<const SimpleWord> text, const std::vector<SimpleWord>& ngram) {
  int count = 0;
  for (size_t i = 0; i + ngram.size() <= text.size(); ++i) {
    count += ngramOf(text, i, ngram.size()) == ngram;
  }
  return count;
}

// What a metric may ask of a run before its first segment: no synonyms.
class TestResources : public RunResources {
 public:
  explicit TestResources(WordStorage& storage) : storage(storage) {}
  const SynonymMap& synonyms() override { return map; }
  WordStorage& words() override { return storage; }
  SynonymMap map;

 private:
  WordStorage& storage;
};

// One candidate system's segments scored the way a run scores them: each metric's
// statistics per segment, summed in segment order. Add every metric before run().
class MetricRun {
 public:
  explicit MetricRun(const std::vector<Segment>& segments);

  template <class M, class... Args>
  M& add(Args&&... args) {
    metrics.push_back(std::make_unique<M>(std::forward<Args>(args)...));
    return static_cast<M&>(*metrics.back());
  }
  void run();

  double total(const Metric& metric) const;
  // The statistics summed over the segments, as a total is scored from them.
  std::vector<double> sums(const Metric& metric) const;
  double segmentScore(const Metric& metric, size_t segment) const;
  const double* statistics(const Metric& metric, size_t segment) const;
  // The score of the segments weighted by how often a sample drew them.
  double sample(const Metric& metric, const std::vector<int>& draws) const;

  Words words;
  Corpus corpus;

 private:
  const SegmentStatistics& of(const Metric& metric) const;

  std::vector<std::unique_ptr<Metric>> metrics;
  std::vector<SegmentStatistics> stats;
};

// The summed vector of a metric from its parts, for the score formulas.
std::vector<double> concat(std::initializer_list<std::vector<double>> parts);

}  // namespace quorvan
