#pragma once

#include "tokenizers/textTokenizer.h"

namespace quorvan {

// The Chinese tokenization of today's Python scorers: every character of the CJK ranges they
// check is a token of its own, then the 13a punctuation rules run on the line as it stands (no
// markup or entity clean-up, no padding blanks).
class TokenizerZh : public TextTokenizer {
 public:
  void tokenize(stringView_T text, string_T& out) override;
  // Whether c is one of the characters set apart.
  static bool isChineseCharacter(char_T c);

 private:
  string_T work;
};

}  // namespace quorvan
