/*
 * Follows each character with a blank, so that the later white-space split yields one-character
 * words.
 */
#include "tokenizers/tokenizerChar.h"

namespace quorvan {

void TokenizerChar::tokenize(stringView_T text, string_T& out) {
  out.clear();
  for (char_T c : text) out.append({c, U' '});
}

}  // namespace quorvan
