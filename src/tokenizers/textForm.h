#pragma once

#include <memory>
#include <string>

#include "text/textStore.h"
#include "text/wordStorage.h"
#include "tokenizers/sentenceTokenizer.h"
#include "tokenizers/terNormalizer.h"

namespace quorvan {

class TokenizerResources;

// How the metrics that share it read a segment: the case folding, the tokenizer and, for TER,
// tercom's normalizer steps. A run keeps one interned form of every segment per distinct form
// its metrics ask for.
struct TextForm {
  enum class Folding { ASCII, UNICODE, NONE };  // A-Z only, Unicode's lowercase, case kept

  Folding folding = Folding::ASCII;
  // The tokenizer registry's name: "space", "mteval" (-T) or a --tokenizer name.
  std::string tokenizer = "space";
  // tercom's normalizer, after the tokenizer; its lowercase step is the folding's.
  TerNormalizer::Steps ter;

  bool operator==(const TextForm&) const = default;
};

// The tokenizer of a plain-text segment in form: Unicode lowercasing and the kept text (when
// storeTransl has SEGMENT_TEXT, folded like the words) before the tokenizer. Throws Refusal when
// a tokenizer's model cannot be loaded.
std::unique_ptr<SentenceTokenizer> makeFormTokenizer(const TextForm& form, unsigned storeTransl,
                                                     WordStorage& words, TextStore& texts,
                                                     TokenizerResources* resources);

// Reads each segment in several forms: the first form's sentence goes to the translation read,
// each further form's to that translation's form store, linked from the form before.
class FormsTokenizer : public SentenceTokenizer {
 public:
  FormsTokenizer(WordStorage* words, std::vector<std::unique_ptr<SentenceTokenizer>> forms);
  SentenceBlock<SimpleWord>& parseSentence(stringView_T line,
                                           Translation<SimpleWord>& into) override;

 private:
  std::vector<std::unique_ptr<SentenceTokenizer>> forms;
};

}  // namespace quorvan
