/*
 * Tallies one system's words per frequency bucket: reference words, candidate words and matched
 * candidate words each count in the bucket of their own frequency. The caller supplies the
 * frequencies, which needn't be those of referenceFrequencies.
 */
#include "stats/analysis/wordAccuracy.h"

#include "stats/analysis/bucketing.h"
#include "stats/analysis/wordMatching.h"

namespace quorvan {

WordFrequencies referenceFrequencies(const Corpus& corpus) {
  WordFrequencies frequencies;
  for (size_t i = 0; i < corpus.references.size(); ++i) {
    frequencies.addSentence(corpus.references[i][0]->words);
  }
  return frequencies;
}

std::vector<WordAccuracyCounts> wordAccuracy(const Corpus& corpus, size_t system,
                                             const WordFrequencies& frequencies) {
  const Bucketing buckets = frequencyBucketing();
  std::vector<WordAccuracyCounts> counts(buckets.size());
  OccurrenceMatcher matcher;
  for (size_t i = 0; i < corpus.candidates.size(); ++i) {
    const std::span<const SimpleWord> reference = corpus.references[i][0]->words;
    const std::span<const SimpleWord> candidate = corpus.candidates[i][system]->words;
    for (SimpleWord word : reference)
      ++counts[buckets.bucketOf(frequencies.of(word))].referenceWords;
    // The reference has to be set before match is called. The flags are overwritten in the next
    // round, so they are used up within this one.
    matcher.setReference(reference);
    const std::vector<unsigned char>& matched = matcher.match(candidate);
    for (size_t k = 0; k < candidate.size(); ++k) {
      WordAccuracyCounts& bucket = counts[buckets.bucketOf(frequencies.of(candidate[k]))];
      ++bucket.candidateWords;
      if (matched[k]) ++bucket.matched;
    }
  }
  return counts;
}

}  // namespace quorvan
