#pragma once

#include "util/typedef.h"

namespace quorvan {

// A text-to-text step that separates tokens with blanks; the sentence is then split on every
// Unicode white-space character.
class TextTokenizer {
 public:
  virtual ~TextTokenizer() = default;
  // Writes the tokenized text to out, which is reused from call to call.
  virtual void tokenize(stringView_T text, string_T& out) = 0;
};

// One pass over character pairs, as a regular-expression substitution of two characters makes it:
// where match(a, b) holds, emit writes the replacement and both characters are consumed; elsewhere
// the character is copied.
template <class Match, class Emit>
void pairPass(stringView_T text, string_T& out, Match match, Emit emit) {
  out.clear();
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    if (i + 1 < n && match(text[i], text[i + 1])) {
      emit(out, text[i], text[i + 1]);
      i += 2;
    } else {
      out.push_back(text[i]);
      ++i;
    }
  }
}

}  // namespace quorvan
