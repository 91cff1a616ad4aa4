#pragma once

#include "tokenizers/textTokenizer.h"

namespace quorvan {

// The international tokenization of mteval-v14 by Unicode categories: punctuation split off where
// it does not touch a number, every symbol split off. Each rule is one left-to-right pass of
// non-overlapping replacements.
class TokenizerIntl : public TextTokenizer {
 public:
  void tokenize(stringView_T text, string_T& out) override;

 private:
  string_T work;
};

}  // namespace quorvan
