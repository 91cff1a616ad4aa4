#pragma once

#include <memory>
#include <string_view>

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

class TokenizerResources;

// The step of a --tokenizer name ("13a", "intl", "char", "zh", "ja-mecab" or a SentencePiece
// kind); null for "none" and for an unknown name (see isTokenizerName). The models of ja-mecab
// and SentencePiece come from resources (loaded for this one tokenizer when null); throws
// Refusal when they cannot be loaded.
std::unique_ptr<TextTokenizer> makeTextTokenizer(std::string_view name,
                                                 TokenizerResources* resources = nullptr);
bool isTokenizerName(std::string_view name);
// "spm", "flores101", "flores200" and "spBLEU-1K".
bool isSentencePieceName(std::string_view name);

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
