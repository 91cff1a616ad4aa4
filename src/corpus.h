#pragma once

#include <memory>
#include <vector>

#include "translation.h"
#include "typedef.h"

// The translations of a run regrouped by segment: entry i lists sentence i of every
// candidate system (or reference), in reading order. It points into the translations,
// which the run owns.
struct Corpus {
  std::vector<vectSb> candidates;
  std::vector<vectSb> references;
  std::vector<vectSbMeteor> meteorCandidates;
  std::vector<vectSbMeteor> meteorReferences;
  std::vector<vectSbLEMetric> leMetricCandidates;
  std::vector<vectSbLEMetric> leMetricReferences;
  unsigned numOfSentences = 0;
  unsigned numOfCandidates = 0;
};

// Entry i of the result lists sentence i of every translation, in translation order.
template <class W>
void orderTranslations(const std::vector<std::unique_ptr<Translation<W>>>& tr,
                       std::vector<std::vector<SentenceBlock<W>*>>& translations) {
  if (tr.empty()) return;
  size_t count = tr.front()->sentences.size();
  for (size_t i = 0; i < count; ++i) {
    std::vector<SentenceBlock<W>*>& segment = translations.emplace_back();
    segment.reserve(tr.size());
    for (const auto& translation : tr) segment.push_back(translation->sentences[i].get());
  }
}
