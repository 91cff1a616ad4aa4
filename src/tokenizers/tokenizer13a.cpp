#include "tokenizers/tokenizer13a.h"

namespace quorvan {

namespace {

bool isDigit(char_T c) { return c >= U'0' && c <= U'9'; }
bool isPeriodOrComma(char_T c) { return c == U'.' || c == U','; }

// {|}~ [\]^_` space!"#$%& ()*+ :;<=>?@ and /: every printable ASCII character that is neither a
// letter nor a digit, except ' , - and .
bool isSplitMark(char_T c) {
  return (c >= U'{' && c <= U'~') || (c >= U'[' && c <= U'`') || (c >= U' ' && c <= U'&') ||
         (c >= U'(' && c <= U'+') || (c >= U':' && c <= U'@') || c == U'/';
}

// One pass of str.replace: every non-overlapping occurrence, left to right.
void replaceAll(stringView_T text, stringView_T pattern, stringView_T replacement, string_T& out) {
  out.clear();
  size_t start = 0;
  for (size_t hit = text.find(pattern); hit != stringView_T::npos;
       hit = text.find(pattern, start)) {
    out.append(text.substr(start, hit - start));
    out.append(replacement);
    start = hit + pattern.size();
  }
  out.append(text.substr(start));
}

// Replaces text by one pass of replaceAll, using spare as the other buffer.
void replaceIn(string_T& text, stringView_T pattern, stringView_T replacement, string_T& spare) {
  if (text.find(pattern) == string_T::npos) return;
  replaceAll(text, pattern, replacement, spare);
  text.swap(spare);
}

}  // namespace

void Tokenizer13a::tokenize(stringView_T text, string_T& out) {
  work.assign(text);
  replaceIn(work, U"<skipped>", U"", out);
  replaceIn(work, U"-\n", U"", out);
  replaceIn(work, U"\n", U" ", out);
  if (work.find(U'&') != string_T::npos) {
    replaceIn(work, U"&quot;", U"\"", out);
    replaceIn(work, U"&amp;", U"&", out);
    replaceIn(work, U"&lt;", U"<", out);
    replaceIn(work, U"&gt;", U">", out);
  }

  out.clear();
  out.push_back(U' ');
  for (char_T c : work) {
    if (isSplitMark(c)) {
      out.push_back(U' ');
      out.push_back(c);
      out.push_back(U' ');
    } else {
      out.push_back(c);
    }
  }
  out.push_back(U' ');

  pairPass(
      out, work, [](char_T a, char_T b) { return !isDigit(a) && isPeriodOrComma(b); },
      [](string_T& o, char_T a, char_T b) {
        o.append({a, U' ', b, U' '});
      });
  pairPass(
      work, out, [](char_T a, char_T b) { return isPeriodOrComma(a) && !isDigit(b); },
      [](string_T& o, char_T a, char_T b) {
        o.append({U' ', a, U' ', b});
      });
  pairPass(
      out, work, [](char_T a, char_T b) { return isDigit(a) && b == U'-'; },
      [](string_T& o, char_T a, char_T b) {
        o.append({a, U' ', b, U' '});
      });
  out.swap(work);
}

}  // namespace quorvan
