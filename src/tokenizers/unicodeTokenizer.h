#pragma once

#include <memory>

#include "tokenizers/sentenceTokenizer.h"
#include "tokenizers/textTokenizer.h"

namespace quorvan {

// The --tokenizer split: an optional text step, then words between Unicode white space.
class UnicodeTokenizer : public SentenceTokenizer {
 public:
  UnicodeTokenizer(WordStorage* wordStorage, bool caseSensitive,
                   std::unique_ptr<TextTokenizer> step);
  SentenceBlock<SimpleWord>& parseSentence(stringView_T line,
                                           Translation<SimpleWord>& into) override;

 private:
  std::unique_ptr<TextTokenizer> step;
  string_T tokenized;
};

}  // namespace quorvan
