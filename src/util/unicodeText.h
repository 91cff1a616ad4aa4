#pragma once

#include <memory>
#include <vector>

#include "util/typedef.h"

namespace quorvan {

// Unicode properties and case mapping from ICU, for the options that follow the conventions of
// today's Python scorers rather than ASCII.
namespace unicode {

bool isWhiteSpaceBeyondAscii(char_T c);
// Python's str.isspace(): general category Zs, or bidirectional class WS, B or S. That takes in
// U+00A0, U+2028 and the information separators U+001C..U+001F.
inline bool isWhiteSpace(char_T c) {
  if (c < 0x80) return c == U' ' || (c >= U'\t' && c <= U'\r') || (c >= 0x1C && c <= 0x1F);
  return isWhiteSpaceBeyondAscii(c);
}
// The words of text between runs of white space, as Python's str.split() gives them.
void splitAtWhiteSpace(stringView_T text, std::vector<stringView_T>& words);

// General category P*, N* and S*.
bool isPunctuation(char_T c);
bool isNumber(char_T c);
bool isSymbol(char_T c);
// General category Nd: what Python's regular expressions take for \d.
bool isDecimalDigit(char_T c);

// Unicode's default lowercase mapping with its full (one-to-many) mappings and the final-sigma
// rule, as Python's str.lower() applies it to a whole text.
class Lowercaser {
 public:
  Lowercaser();
  ~Lowercaser();
  Lowercaser(const Lowercaser&) = delete;
  Lowercaser& operator=(const Lowercaser&) = delete;

  // Writes the lowercased text to out (reused, never aliasing text).
  void lower(stringView_T text, string_T& out);

 private:
  struct Buffers;
  std::unique_ptr<Buffers> buffers;
};

}  // namespace unicode

}  // namespace quorvan
