/*
 * Checks character classes and lowercasing on code points, with Python's isspace and lower as the
 * measure. The class tests put single characters to isWhiteSpace, isPunctuation, isNumber and
 * isSymbol, near misses included. The lowercasing test passes whole texts through one Lowercaser,
 * because some results depend on neighbouring letters or change the length.
 */
#include "util/unicodeText.h"

#include <gtest/gtest.h>

#include "util/support.h"

namespace quorvan {

namespace {

TEST(UnicodeTextTest, WhiteSpaceIsPythonsIsSpace) {
  for (char_T c :
       {U' ', U'\t', U'\n', U'\v', U'\f', U'\r', char_T{0x1C}, char_T{0x1F}, char_T{0x85},
        char_T{0xA0}, char_T{0x1680}, char_T{0x2000}, char_T{0x200A}, char_T{0x2028},
        char_T{0x2029}, char_T{0x202F}, char_T{0x205F}, char_T{0x3000}}) {
    EXPECT_TRUE(unicode::isWhiteSpace(c)) << static_cast<unsigned>(c);
  }
  // Characters that look blank or sit next to a blank one but do not count, such as the zero width
  // space U+200B and U+1B, just below U+1C.
  for (char_T c : {U'a', char_T{0}, char_T{0x1B}, char_T{0x7F}, char_T{0x180E}, char_T{0x200B},
                   char_T{0xFEFF}, char_T{0x10FFFF}}) {
    EXPECT_FALSE(unicode::isWhiteSpace(c)) << static_cast<unsigned>(c);
  }
}

TEST(UnicodeTextTest, Categories) {
  struct Case {
    char_T c;
    bool punctuation, number, symbol;
  };
  // Each character has at most one class; the letter and the space have none. Numbers go beyond
  // 0-9, and $ and + are symbols, not punctuation.
  const Case cases[] = {
      {U'.', true, false, false},  {U'-', true, false, false}, {U'¿', true, false, false},
      {U'」', true, false, false}, {U'$', false, false, true}, {U'€', false, false, true},
      {U'+', false, false, true},  {U'©', false, false, true}, {U'7', false, true, false},
      {U'½', false, true, false},  {U'٣', false, true, false}, {U'x', false, false, false},
      {U' ', false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unicode::isPunctuation(c.c), c.punctuation) << static_cast<unsigned>(c.c);
    EXPECT_EQ(unicode::isNumber(c.c), c.number) << static_cast<unsigned>(c.c);
    EXPECT_EQ(unicode::isSymbol(c.c), c.symbol) << static_cast<unsigned>(c.c);
  }
}

TEST(UnicodeTextTest, LowercaseIsPythonsLower) {
  struct Case {
    const char* text;
    const char* lowered;
  };
  const Case cases[] = {
      {"ABC xyz", "abc xyz"},
      {"ÄPFEL ÖL ÜBER Straße", "äpfel öl über straße"},
      // U+0130 has a full mapping of two code points: i and a combining dot above.
      {"İstanbul", "i\u0307stanbul"},
      // A capital sigma at the end of a word becomes the final form.
      {"ΟΔΟΣ ΣΑ ΟΔΟΣ.", "οδος σα οδος."},
      // The sign forms of ohm, kelvin and angstrom, and titlecase digraphs.
      {"ǅ ǈ ẞ \u2126 \u212A \u212B", "ǆ ǉ ß ω k å"},
      {"ЖЁЛТЫЙ", "жёлтый"},
      {"𐐀", "𐐨"},
      {"", ""},
  };
  unicode::Lowercaser lowercaser;
  // The same string serves every case, so lower must replace its content: the empty text at the
  // end would show anything left over.
  string_T out;
  for (const Case& c : cases) {
    lowercaser.lower(adjustType(c.text), out);
    EXPECT_EQ(toUtf8(out), c.lowered) << c.text;
  }
}

}  // namespace

}  // namespace quorvan
