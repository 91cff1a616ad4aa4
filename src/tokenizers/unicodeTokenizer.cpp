#include "tokenizers/unicodeTokenizer.h"

#include "util/unicodeText.h"

namespace quorvan {

UnicodeTokenizer::UnicodeTokenizer(WordStorage* wordStorage, bool caseSensitive,
                                   std::unique_ptr<TextTokenizer> step)
    : SentenceTokenizer(wordStorage, caseSensitive), step(std::move(step)) {}

SentenceBlock<SimpleWord>& UnicodeTokenizer::parseSentence(stringView_T line,
                                                           Translation<SimpleWord>& into) {
  if (step) {
    step->tokenize(line, tokenized);
    line = tokenized;
  }
  return splitWords(line, into, unicode::isWhiteSpace);
}

}  // namespace quorvan
