#pragma once

#include <string>
#include <vector>

#include "metrics/metricHarness.h"
#include "text/corpus.h"

namespace quorvan {

// A corpus of a few systems and one reference, written as texts: systems[s][i] is system
// s's segment i, words separated by blanks.
struct SmallCorpus {
  SmallCorpus(const std::vector<std::vector<const char*>>& systems,
              const std::vector<const char*>& references) {
    for (size_t i = 0; i < references.size(); ++i) {
      std::vector<const SentenceBlock<SimpleWord>*> candidates;
      for (const auto& system : systems) candidates.push_back(words.sentence(system[i]));
      corpus.candidates.add(candidates);
      corpus.references.add({words.sentence(references[i])});
    }
    corpus.numOfSentences = static_cast<unsigned>(references.size());
    corpus.numOfCandidates = static_cast<unsigned>(systems.size());
  }
  SimpleWord word(const char* text) { return words.words(text).front(); }

  Words words;
  Corpus corpus;
};

}  // namespace quorvan
