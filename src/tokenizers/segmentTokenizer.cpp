/*
 * Turns the run's settings into a TextForm and hands that to makeFormTokenizer, with null
 * resources, so that it uses a set of its own.
 */
#include "tokenizers/segmentTokenizer.h"

#include "tokenizers/tokenizerRegistry.h"

namespace quorvan {

TextForm runTextForm(const RunSettings& settings) {
  TextForm form;
  // Case sensitivity wins: with both options set the folding is NONE and nothing is lowercased.
  form.folding = settings.caseSensitive      ? TextForm::Folding::NONE
                 : settings.unicodeLowercase ? TextForm::Folding::UNICODE
                                             : TextForm::Folding::ASCII;
  form.tokenizer = tokenizerOf(settings).name;
  return form;
}

std::unique_ptr<SentenceTokenizer> makeSegmentTokenizer(const RunSettings& settings,
                                                        WordStorage& words, TextStore& texts) {
  return makeFormTokenizer(runTextForm(settings), settings.storeTransl(), words, texts, nullptr);
}

}  // namespace quorvan
