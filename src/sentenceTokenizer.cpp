/*
 * Cuts a line at white space and interns the pieces in the word storage, case-folded first unless
 * the run is case-sensitive.
 */
#include "sentenceTokenizer.h"

#include "support.h"

SimpleWord SentenceTokenizer::internWord(stringView_T word) {
  if (caseSensitive) return wordStorage->addWord(word);
  foldBuffer.assign(word);
  for (char_T& c : foldBuffer) c = toLower(c);
  return wordStorage->addWord(foldBuffer);
}

std::unique_ptr<SentenceBlock<SimpleWord>> WhiteSpaceTokenizer::parseSentence(stringView_T line) {
  auto sentence = std::make_unique<SentenceBlock<SimpleWord>>();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isSpace(line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !isSpace(line[i])) ++i;
    // White space at the end of the line leaves nothing between start and i, and no word may come
    // from that.
    if (i > start) sentence->addWordPtr(internWord(line.substr(start, i - start)));
  }
  return sentence;
}
