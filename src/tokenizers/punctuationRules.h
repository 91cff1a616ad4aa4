#pragma once

#include "util/typedef.h"

namespace quorvan {

// The rules that the 13a tokenization, tercom's normalizer and the Chinese tokenizer share. Each
// one is a left-to-right pass of non-overlapping replacements, as a regular-expression
// substitution makes it.

// {|}~ [\]^_` space!"#$%& ()*+ :;<=>?@ and /: every printable ASCII character that is neither a
// letter nor a digit, except ' , - and .
inline bool isAsciiSplitMark(char_T c) {
  return (c >= U'{' && c <= U'~') || (c >= U'[' && c <= U'`') || (c >= U' ' && c <= U'&') ||
         (c >= U'(' && c <= U'+') || (c >= U':' && c <= U'@') || c == U'/';
}

// Replaces every non-overlapping occurrence of pattern in text, using spare as the other buffer.
void replaceIn(string_T& text, stringView_T pattern, stringView_T replacement, string_T& spare);

// &quot; &amp; &lt; &gt;, one after another (so "&amp;lt;" ends as "<").
void decodeBasicEntities(string_T& text, string_T& spare);

// Appends text to out with a blank before and after every ASCII split mark.
void appendSplittingMarks(stringView_T text, string_T& out);
// Writes text to out with a blank before and after every character for which apart holds.
template <class Apart>
void setApart(stringView_T text, string_T& out, Apart apart) {
  out.clear();
  for (char_T c : text) {
    if (apart(c)) {
      out.append({U' ', c, U' '});
    } else {
      out.push_back(c);
    }
  }
}

// Writes text to out with a blank at both ends and around every ASCII split mark.
void padAndSplitMarks(stringView_T text, string_T& out);

// A period or comma after a non-digit gets a blank on both sides, then one before a non-digit
// does, then a hyphen after a digit; the result is left in text.
void splitPeriodsCommasHyphens(string_T& text, string_T& spare);

}  // namespace quorvan
