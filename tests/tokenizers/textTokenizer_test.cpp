#include "tokenizers/textTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/wordStorage.h"
#include "tokenizers/tokenWords.h"
#include "tokenizers/tokenizerRegistry.h"
#include "tokenizers/unicodeTokenizer.h"
#include "util/support.h"

namespace quorvan {

namespace {

struct Case {
  const char* text;
  const char* tokens;  // the words, separated by one blank
};

// The words of text under the named --tokenizer, case kept.
std::string tokenize(const char* name, const std::string& text) {
  return tokenWords(makeTextTokenizer(name), text);
}

void expectTokens(const char* name, const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(tokenize(name, c.text), c.tokens) << name << ": " << c.text;
}

TEST(TextTokenizerTest, Thirteen_a) {
  expectTokens("13a",
               {
                   {"Hello, world.", "Hello , world ."},
                   // Periods and commas between digits stay; a final number loses its dot, as the
                   // added trailing blank follows it.
                   {"It costs 1,000.50 dollars in 2017.", "It costs 1,000.50 dollars in 2017 ."},
                   {"3.5% of 1,a and a,1", "3.5 % of 1 , a and a , 1"},
                   {"U.S.A. e.g.", "U . S . A . e . g ."},
                   {".5 and 5.", ". 5 and 5 ."},
                   // A hyphen after a digit is split off; other hyphens stay.
                   {"1995-2000 5-year well-known -5", "1995 - 2000 5 - year well-known -5"},
                   // Each replacement consumes what it looks at: in "a.,5" the comma follows the
                   // consumed period, in "1--2" the second hyphen follows the consumed first one.
                   {"a.,5", "a . ,5"},
                   {"1--2", "1 - -2"},
                   {"1-2-3", "1 - 2 - 3"},
                   {"a.,b", "a . , b"},
                   // Entities are decoded one after another, so "&amp;lt;" ends as "<".
                   {"A &amp; B &lt;i&gt; &quot;q&quot; &amp;lt;", "A & B < i > \" q \" <"},
                   {"&apos;s", "& apos ; s"},
                   {"a <skipped> b<skipped>c", "a bc"},
                   {"$5 + €3 @home #1 ~x", "$ 5 + €3 @ home # 1 ~ x"},
                   {"(x) [y] {z} a/b a\\b a|b", "( x ) [ y ] { z } a / b a \\ b a | b"},
                   {"it's o'clock", "it's o'clock"},
                   // Non-ASCII punctuation is not split off.
                   {"¿Qué? «oui» 你好，世界。", "¿Qué ? «oui» 你好，世界。"},
                   {"a\u00A0b\u2028c\u3000d", "a b c d"},
                   {"", ""},
                   {"   ", ""},
               });
}

// Segments of our readers hold no line ends, but a text handed to the step may.
TEST(TextTokenizerTest, ThirteenALineEnds) {
  EXPECT_EQ(tokenize("13a", "well-\nknown\nword -\n1"), "wellknown word 1");
}

TEST(TextTokenizerTest, International) {
  expectTokens("intl", {
                           {"Hello, world.", "Hello , world ."},
                           // A number keeps the punctuation next to it; a final dot after a number
                           // stays.
                           {"It costs 1,000.50 in 2017.", "It costs 1,000.50 in 2017."},
                           {"1995-2000 well-known", "1995-2000 well - known"},
                           {"1-2-3", "1-2-3"},
                           {"a.,5", "a . ,5"},
                           {"a.,b", "a . , b"},
                           {"...", ". . ."},
                           // Symbols (S*) get blanks on both sides, numbers or not.
                           {"$5 + €3 1+1 ©2017", "$ 5 + € 3 1 + 1 © 2017"},
                           // Entities and markup are plain text here.
                           {"A &amp; B <skipped>", "A & amp ; B < skipped >"},
                           {"¿Qué? «oui» 你好，世界。", "¿ Qué ? « oui » 你好 ， 世界 。"},
                           {"「こんにちは」", "「 こんにちは 」"},
                           {"don't", "don ' t"},
                           {"a\u00A0b", "a b"},
                           {"", ""},
                       });
}

TEST(TextTokenizerTest, CharactersAndNone) {
  expectTokens("char", {
                           {"ab c", "a b c"},
                           {"日本 語.", "日 本 語 ."},
                           {"a\u00A0b", "a b"},
                           {"", ""},
                       });
  expectTokens("none", {
                           {"Hello, world.", "Hello, world."},
                           {"a\u00A0b\u2028c\u0085d\u001Fe\u200Bf", "a b c d e\u200Bf"},
                           {" \t a  b \r", "a b"},
                       });
}

// White space at the end of a line is stripped before the step, so it never changes a token.
TEST(TextTokenizerTest, TrailingWhiteSpaceIsStrippedFirst) {
  EXPECT_EQ(tokenize("intl", "in 2017. "), "in 2017.");
  EXPECT_EQ(tokenize("intl", "in 2017."), "in 2017.");
  for (const char* name : {"13a", "intl", "char"}) {
    for (const char* text : {"Hello, world.", "It costs 5. ", "a-b 1.5% \"q\"."}) {
      EXPECT_EQ(tokenize(name, std::string(text) + " \t\u00A0\u3000\u2028"), tokenize(name, text))
          << name << ": " << text;
    }
  }
}

TEST(TextTokenizerTest, Names) {
  for (const char* name : {"none", "13a", "intl", "char", "zh", "ja-mecab", "spm", "flores101",
                           "flores200", "spBLEU-1K"}) {
    EXPECT_TRUE(isTokenizerName(name));
  }
  for (const char* name : {"", "13A", "ZH", "intl ", "None", "spbleu-1k", "mecab"}) {
    EXPECT_FALSE(isTokenizerName(name));
  }
  EXPECT_EQ(makeTextTokenizer("none"), nullptr);
}

}  // namespace

}  // namespace quorvan
