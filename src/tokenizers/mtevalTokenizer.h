#pragma once

#include "tokenizers/sentenceTokenizer.h"

namespace quorvan {

// Tokenizes the way NIST's mteval script does: numbers stay together across commas,
// dots and blanks; apostrophes and hyphens stay inside words; any other punctuation
// mark is a word of its own.
class MTevalTokenizer : public SentenceTokenizer {
 public:
  using SentenceTokenizer::SentenceTokenizer;
  SentenceBlock<SimpleWord>& parseSentence(stringView_T line,
                                           Translation<SimpleWord>& into) override;

 private:
  // Continues the number whose first digit is already in the buffer; returns the
  // position where ordinary tokenizing resumes.
  size_t readNumber(stringView_T line, size_t i);
  void emit();

  Translation<SimpleWord>* target = nullptr;  // where the words of the sentence go
  string_T buffer;
};

}  // namespace quorvan
