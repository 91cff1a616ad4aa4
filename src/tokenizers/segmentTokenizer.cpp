#include "tokenizers/segmentTokenizer.h"

namespace quorvan {

std::unique_ptr<SentenceTokenizer> makeSegmentTokenizer(const RunSettings& settings,
                                                        WordStorage& words, TextStore& texts) {
  TextForm form;
  form.folding = settings.caseSensitive      ? TextForm::Folding::NONE
                 : settings.unicodeLowercase ? TextForm::Folding::UNICODE
                                             : TextForm::Folding::ASCII;
  form.tokenizer =
      settings.tokenizer == TokenizerKind::MTEVAL ? "mteval" : settings.textTokenizer;
  return makeFormTokenizer(form, settings.storeTransl, words, texts, nullptr);
}

}  // namespace quorvan
