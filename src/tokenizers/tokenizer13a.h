#pragma once

#include "tokenizers/textTokenizer.h"

namespace quorvan {

// The "13a" rules of mteval-v13a as today's Python scorers apply them: markup and entity clean-up,
// then ASCII punctuation split off, with periods, commas and hyphens kept inside numbers. Each rule
// is one left-to-right pass of non-overlapping replacements.
class Tokenizer13a : public TextTokenizer {
 public:
  void tokenize(stringView_T text, string_T& out) override;

 private:
  string_T work;
};

}  // namespace quorvan
