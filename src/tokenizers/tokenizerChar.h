#pragma once

#include "tokenizers/textTokenizer.h"

namespace quorvan {

// Every character that is not white space is a token of its own.
class TokenizerChar : public TextTokenizer {
 public:
  void tokenize(stringView_T text, string_T& out) override;
};

}  // namespace quorvan
