/*
 * Rewrites text by fixed left-to-right rules, building results in a second buffer and swapping or
 * alternating the two. padAndSplitMarks belongs before splitPeriodsCommasHyphens: the latter looks
 * at pairs, and the blanks at both ends give a first or last mark a neighbour.
 */
#include "tokenizers/punctuationRules.h"

#include "tokenizers/textTokenizer.h"

namespace quorvan {

namespace {

bool isDigit(char_T c) { return c >= U'0' && c <= U'9'; }
bool isPeriodOrComma(char_T c) { return c == U'.' || c == U','; }

}  // namespace

// pattern must not be empty, or start would never move on. Without a hit, text stays as it is and
// spare is not touched.
void replaceIn(string_T& text, stringView_T pattern, stringView_T replacement, string_T& spare) {
  size_t hit = text.find(pattern);
  if (hit == string_T::npos) return;
  spare.clear();
  size_t start = 0;
  for (; hit != string_T::npos; hit = text.find(pattern, start)) {
    spare.append(text, start, hit - start);
    spare.append(replacement);
    start = hit + pattern.size();
  }
  spare.append(text, start);
  text.swap(spare);
}

void decodeBasicEntities(string_T& text, string_T& spare) {
  if (text.find(U'&') == string_T::npos) return;
  // The quote goes before the ampersand, so "&amp;quot;" ends as "&quot;" and is not decoded
  // twice.
  replaceIn(text, U"&quot;", U"\"", spare);
  replaceIn(text, U"&amp;", U"&", spare);
  replaceIn(text, U"&lt;", U"<", spare);
  replaceIn(text, U"&gt;", U">", spare);
}

void appendSplittingMarks(stringView_T text, string_T& out) {
  for (char_T c : text) {
    if (isAsciiSplitMark(c)) {
      out.append({U' ', c, U' '});
    } else {
      out.push_back(c);
    }
  }
}

void padAndSplitMarks(stringView_T text, string_T& out) {
  out.clear();
  out.push_back(U' ');
  appendSplittingMarks(text, out);
  out.push_back(U' ');
}

void splitPeriodsCommasHyphens(string_T& text, string_T& spare) {
  // The passes go from text to spare, back to text and to spare again, hence the final swap. This
  // one turns "a.b" into "a . b", while in "3.5" none of the three finds a match.
  pairPass(
      text, spare, [](char_T a, char_T b) { return !isDigit(a) && isPeriodOrComma(b); },
      [](string_T& o, char_T a, char_T b) {
        o.append({a, U' ', b, U' '});
      });
  pairPass(
      spare, text, [](char_T a, char_T b) { return isPeriodOrComma(a) && !isDigit(b); },
      [](string_T& o, char_T a, char_T b) {
        o.append({U' ', a, U' ', b});
      });
  pairPass(
      text, spare, [](char_T a, char_T b) { return isDigit(a) && b == U'-'; },
      [](string_T& o, char_T a, char_T b) {
        o.append({a, U' ', b, U' '});
      });
  text.swap(spare);
}

}  // namespace quorvan
