#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "metric.h"
#include "support.h"
#include "translation.h"
#include "wordStorage.h"

// Sentences of interned words for the distance metrics, and one system's records fed
// segment by segment.
class DistanceFixture {
 public:
  std::vector<SimpleWord> words(const std::string& text) {
    std::vector<SimpleWord> result;
    std::istringstream in(text);
    for (std::string word; in >> word;) result.push_back(storage.addWord(adjustType(word)));
    return result;
  }

  SentenceBlock<SimpleWord>* sentence(const std::string& text) {
    auto& block = sentences.emplace_back(std::make_unique<SentenceBlock<SimpleWord>>());
    block->words = words(text);
    return block.get();
  }

  // Prepares one record for one candidate system, without bootstrap samples.
  static void prepare(Metric& metric) {
    Metric::numOfCandidates = 1;
    Metric::bootstrapSize = 0;
    metric.addMetricInfos(1);
    metric.initBootstrapVector();
  }

  // Feeds segments (candidate, references) in order and returns the total rating.
  double total(DistanceMetric& metric,
               const std::vector<std::pair<std::string, std::vector<std::string>>>& segments) {
    prepare(metric);
    for (size_t i = 0; i < segments.size(); ++i) {
      vectSb refs;
      for (const std::string& ref : segments[i].second) refs.push_back(sentence(ref));
      metric.updateSentenceLevelCount(sentence(segments[i].first), refs, static_cast<int>(i), 0);
    }
    metric.computeRating();
    return metric.getMetricInfo(0).getMTrating();
  }

 private:
  WordStorage storage;
  std::vector<std::unique_ptr<SentenceBlock<SimpleWord>>> sentences;
};
