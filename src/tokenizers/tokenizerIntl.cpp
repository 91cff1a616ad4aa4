/*
 * Splits punctuation and symbols off in three passes, which go from text to work, to out and to
 * work again before a swap.
 */
#include "tokenizers/tokenizerIntl.h"

#include "util/unicodeText.h"

namespace quorvan {

void TokenizerIntl::tokenize(stringView_T text, string_T& out) {
  using unicode::isNumber;
  using unicode::isPunctuation;
  // No blanks pad the ends, so a last mark after a number has no partner in either pass: "in 5."
  // keeps "5." whole.
  pairPass(
      text, work, [](char_T a, char_T b) { return !isNumber(a) && isPunctuation(b); },
      [](string_T& o, char_T a, char_T b) {
        o.append({a, U' ', b, U' '});
      });
  pairPass(
      work, out, [](char_T a, char_T b) { return isPunctuation(a) && !isNumber(b); },
      [](string_T& o, char_T a, char_T b) {
        o.append({U' ', a, U' ', b});
      });
  work.clear();
  for (char_T c : out) {
    if (unicode::isSymbol(c)) {
      work.append({U' ', c, U' '});
    } else {
      work.push_back(c);
    }
  }
  out.swap(work);
}

}  // namespace quorvan
