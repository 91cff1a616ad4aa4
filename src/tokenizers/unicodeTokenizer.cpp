#include "tokenizers/unicodeTokenizer.h"

#include "util/unicodeText.h"

namespace quorvan {

UnicodeTokenizer::UnicodeTokenizer(WordStorage* wordStorage, bool caseSensitive,
                                   std::unique_ptr<TextTokenizer> step)
    : SentenceTokenizer(wordStorage, caseSensitive), step(std::move(step)) {}

SentenceBlock<SimpleWord>& UnicodeTokenizer::parseSentence(stringView_T line,
                                                           Translation<SimpleWord>& into) {
  if (step) {
    // Stripped first, as the peers do: a trailing blank changes how the last token splits
    // (under intl "2017. " gives "2017 .", "2017." stays whole).
    while (!line.empty() && unicode::isWhiteSpace(line.back())) line.remove_suffix(1);
    step->tokenize(line, tokenized);
    line = tokenized;
  }
  return splitWords(line, into, unicode::isWhiteSpace);
}

}  // namespace quorvan
