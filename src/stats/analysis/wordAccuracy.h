#pragma once

#include <span>
#include <unordered_map>
#include <vector>

#include "text/corpus.h"
#include "util/typedef.h"

namespace quorvan {

// How often each word occurs where the frequencies are counted: the test set's
// references, a frequency file or a training corpus. Unseen words have frequency 0.
class WordFrequencies {
 public:
  void add(SimpleWord word, double count) { counts[word] += count; }
  void addSentence(std::span<const SimpleWord> words) {
    for (SimpleWord word : words) add(word, 1);
  }
  double of(SimpleWord word) const {
    const auto found = counts.find(word);
    return found == counts.end() ? 0 : found->second;
  }

 private:
  std::unordered_map<SimpleWord, double> counts;
};

// One frequency bucket of one system: recall counts every reference word in the bucket of
// its frequency, precision every candidate word; a matched word is in the same bucket on
// both sides.
struct WordAccuracyCounts {
  long long referenceWords = 0;
  long long candidateWords = 0;
  long long matched = 0;

  double recall() const { return matched == 0 ? 0 : double(matched) / double(referenceWords); }
  double precision() const { return matched == 0 ? 0 : double(matched) / double(candidateWords); }
  double fMeasure() const {
    const double p = precision(), r = recall();
    return p + r == 0 ? 0 : 2 * p * r / (p + r);
  }
};

// The words of every segment's first reference.
WordFrequencies referenceFrequencies(const Corpus& corpus);

// Per frequency bucket, the counts of one system against the first reference of each
// segment.
std::vector<WordAccuracyCounts> wordAccuracy(const Corpus& corpus, size_t system,
                                             const WordFrequencies& frequencies);

}  // namespace quorvan
