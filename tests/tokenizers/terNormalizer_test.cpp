#include "tokenizers/terNormalizer.h"

#include <gtest/gtest.h>

#include "tokenizers/tokenWords.h"

namespace quorvan {

namespace {

struct Case {
  TerNormalizer::Steps steps;
  const char* text;
  const char* tokens;
};

constexpr TerNormalizer::Steps LOWERCASE{true, false, false, false};
constexpr TerNormalizer::Steps NORMALIZED{true, true, false, false};
constexpr TerNormalizer::Steps NO_PUNCT{true, false, true, false};
constexpr TerNormalizer::Steps NORMALIZED_NO_PUNCT{true, true, true, false};
constexpr TerNormalizer::Steps ASIAN{true, true, false, true};
constexpr TerNormalizer::Steps ASIAN_NO_PUNCT{true, true, true, true};
constexpr TerNormalizer::Steps ASIAN_UNNORMALIZED_NO_PUNCT{true, false, true, true};
constexpr TerNormalizer::Steps CASED_NORMALIZED{false, true, false, false};

TEST(TerNormalizerTest, EachRuleOnAShortLine) {
  const Case cases[] = {
      // Unicode lowercasing, and nothing else without further steps.
      {LOWERCASE, "The ÄRGER, ΟΔΟΣ.", "the ärger, οδος."},
      {CASED_NORMALIZED, "The CAT's", "The CAT 's"},
      // Line ends: a hyphen after one joins the halves, any other becomes a blank.
      {NORMALIZED, "well\n-known\nword", "wellknown word"},
      // Entities are decoded (case folded first, so &QUOT; too), then split off as marks.
      {NORMALIZED, "&quot;a&QUOT; &amp; &lt;b&gt; &apos;", "\" a \" & < b > & apos ;"},
      {NORMALIZED, "a/b(c)[d]{e}~f|g^h_i`j@k", "a / b ( c ) [ d ] { e } ~ f | g ^ h _ i ` j @ k"},
      // Possessives, inside and at the end.
      {NORMALIZED, "john's car is mary's", "john 's car is mary 's"},
      {NORMALIZED, "it's's", "it's 's"},
      // Periods and commas split off unless between digits; a hyphen after a digit.
      {NORMALIZED, "u.s.a. costs 1,000.50, a,b", "u . s . a . costs 1,000.50 , a , b"},
      {NORMALIZED, "1995-2000 well-known -5", "1995 - 2000 well-known -5"},
      {NORMALIZED, ".5 and 5.", ". 5 and 5 ."},
      // Punctuation removal, with and without normalization.
      {NO_PUNCT, "Yes, (it) is: \"so\"; really?! a.b 5-6", "yes it is so really ab 5-6"},
      {NORMALIZED_NO_PUNCT, "a.b, 5-6 'x'", "a b 5 - 6 'x'"},
      // Asian characters as tokens of their own, at the edges of their ranges.
      {ASIAN, "中文abc\u31C0x\u31BFy\u3F22z", "中 文 abc \u31C0 x\u31BFy \u3F22 z"},
      {ASIAN, "a\u2E7Fb\u2E80c\uFAFFd\uFB00e", "a\u2E7Fb \u2E80 c \uFAFF d\uFB00e"},
      {ASIAN, "你好。（是）", "你 好 。 （ 是 ）"},
      {NORMALIZED, "你好。", "你好。"},
      // Asian punctuation goes with punctuation removal, normalized or not; ＃ is not in it.
      {ASIAN_NO_PUNCT, "你好。「是」！＃", "你 好 是 ＃"},
      {ASIAN_UNNORMALIZED_NO_PUNCT, "你好。是！＃", "你好是＃"},
      {NO_PUNCT, "你好。", "你好。"},
      {NORMALIZED, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tokenWords(std::make_unique<TerNormalizer>(c.steps), c.text), c.tokens) << c.text;
  }
}

}  // namespace

}  // namespace quorvan
