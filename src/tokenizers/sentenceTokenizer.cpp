/*
 * Holds what the tokenizers share: internWord folds a word in a reused buffer and interns it, and
 * parseBytes decodes a line and passes it to the subclass's parseSentence. The white-space
 * tokenizer leaves its work to splitWords, which folds and interns in batches.
 */
#include "tokenizers/sentenceTokenizer.h"

#include "util/support.h"

namespace quorvan {

SimpleWord SentenceTokenizer::internWord(stringView_T word) {
  if (caseSensitive) return wordStorage->addWord(word);
  foldBuffer.assign(word);
  for (char_T& c : foldBuffer) c = toLower(c);
  return wordStorage->addWord(foldBuffer);
}

bool SentenceTokenizer::parseBytes(std::string_view line, Translation<SimpleWord>& into) {
  string_T decoded;
  // Decoding finishes before parseSentence runs, so invalid bytes leave into unchanged.
  if (!decodeUtf8(line, decoded)) return false;
  parseSentence(decoded, into);
  return true;
}

SentenceBlock<SimpleWord>& WhiteSpaceTokenizer::parseSentence(stringView_T line,
                                                              Translation<SimpleWord>& into) {
  return splitWords(line, into, [](char_T c) { return isSpace(c); });
}

}  // namespace quorvan
