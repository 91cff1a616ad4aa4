#pragma once

#include <memory>

#include "translation.h"
#include "typedef.h"
#include "wordStorage.h"

// Splits one line of text into a sentence of interned words.
class SentenceTokenizer {
 public:
  SentenceTokenizer(WordStorage* wordStorage, bool caseSensitive)
      : wordStorage(wordStorage), caseSensitive(caseSensitive) {}
  virtual ~SentenceTokenizer() = default;
  virtual std::unique_ptr<SentenceBlock<SimpleWord>> parseSentence(stringView_T line) = 0;

 protected:
  // Folds the word unless the run is case-sensitive, then interns it.
  SimpleWord internWord(stringView_T word);

  WordStorage* wordStorage;

 private:
  bool caseSensitive;
  string_T foldBuffer;
};

class WhiteSpaceTokenizer : public SentenceTokenizer {
 public:
  using SentenceTokenizer::SentenceTokenizer;
  std::unique_ptr<SentenceBlock<SimpleWord>> parseSentence(stringView_T line) override;
};
