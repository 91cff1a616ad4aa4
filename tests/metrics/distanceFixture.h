/*
 * Turns plain text into sentences and rates them by calling a Metric directly. Text is split into
 * words, stored as a sentence and handed to the metric as a candidate or reference. One word
 * storage and one translation serve all calls on a fixture.
 */
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "metrics/metric.h"
#include "text/translation.h"
#include "text/wordStorage.h"
#include "util/support.h"

namespace quorvan {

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
    return &sentences.addSentence(words(text));
  }

  // Feeds segments (candidate, references) in order and returns the total rating.
  double total(const Metric& metric,
               const std::vector<std::pair<std::string, std::vector<std::string>>>& segments) {
    // One scratch serves all segments, so whatever a metric keeps in it from one segment is there
    // for the next.
    auto scratch = metric.newScratch();
    std::vector<double> sums(metric.statisticsSize());
    std::vector<double> stats(metric.statisticsSize());
    for (const auto& [cand, refTexts] : segments) {
      std::vector<const SentenceBlock<SimpleWord>*> refList;
      for (const std::string& ref : refTexts) refList.push_back(sentence(ref));
      const vectSb refs(refList);
      SegmentInput segment;
      segment.cand = sentence(cand);
      segment.refs = &refs;
      metric.computeStatistics(segment, scratch.get(), stats.data());
      // Statistics are summed first and scored once at the end, so the result is not a mean of
      // segment scores.
      for (size_t d = 0; d < sums.size(); ++d) sums[d] += stats[d];
    }
    return metric.score(sums.data());
  }

 private:
  WordStorage storage;
  Translation<SimpleWord> sentences;
};

}  // namespace quorvan
