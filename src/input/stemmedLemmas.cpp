/*
 * Rebuilds a plain translation sentence by sentence from word records, kept in a map that outlasts
 * each convert call, so later translations reuse them.
 */
#include "input/stemmedLemmas.h"

namespace quorvan {

MeteorWord* StemmedLemmas::recordOf(SimpleWord word) {
  // A single lookup finds or reserves the entry; its null placeholder is filled before returning.
  auto [entry, added] = known.try_emplace(word, nullptr);
  if (added) {
    stemmer.stem(*word, stem);
    entry->second = records.meteorWord(word, words.addWord(stem));
  }
  return entry->second;
}

std::unique_ptr<TranslationMeteorWords> StemmedLemmas::convert(
    const TranslationSimpleWords& plain) {
  auto converted = std::make_unique<TranslationMeteorWords>(plain.sysName);
  converted->source = plain.source;
  converted->documents = plain.documents;
  for (const SentenceBlock<SimpleWord>& sentence : plain.sentences) {
    for (SimpleWord word : sentence.words) converted->addWord(recordOf(word));
    converted->finishSentence();
  }
  return converted;
}

}  // namespace quorvan
