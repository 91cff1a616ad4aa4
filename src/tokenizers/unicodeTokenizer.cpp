#include "unicodeTokenizer.h"

#include "../unicodeText.h"

UnicodeTokenizer::UnicodeTokenizer(WordStorage* wordStorage, bool caseSensitive,
                                   std::unique_ptr<TextTokenizer> step)
    : SentenceTokenizer(wordStorage, caseSensitive), step(std::move(step)) {}

std::unique_ptr<SentenceBlock<SimpleWord>> UnicodeTokenizer::parseSentence(stringView_T line) {
  if (step) {
    step->tokenize(line, tokenized);
    line = tokenized;
  }
  return splitWords(line, unicode::isWhiteSpace);
}
