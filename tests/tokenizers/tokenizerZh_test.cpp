#include "tokenizers/tokenizerZh.h"

#include <gtest/gtest.h>

#include "tokenizers/tokenWords.h"

namespace quorvan {

namespace {

std::string zh(const std::string& text) {
  return tokenWords(std::make_unique<TokenizerZh>(), text);
}

// Each range's first and last character are set apart, and the characters just outside are not
// (where no neighbouring range takes them). The supplementary-plane ideographs are not, as the
// peers' table has them with a digit missing; its 2001-2A6D row takes in all symbols up to there.
TEST(TokenizerZhTest, RangesAtTheirEdges) {
  struct Case {
    char32_t c;
    bool apart;
  };
  const Case cases[] = {
      {0x33FF, true},  {0x3400, true},  {0x4DB5, true},   {0x4DB6, false},  {0x4DFF, false},
      {0x4E00, true},  {0x9FA5, true},  {0x9FA6, true},   {0x9FBB, true},   {0x9FBC, false},
      {0xF8FF, false}, {0xF900, true},  {0xFA2D, true},   {0xFA2E, false},  {0xFA2F, false},
      {0xFA30, true},  {0xFA6A, true},  {0xFA6B, false},  {0xFA6F, false},  {0xFA70, true},
      {0xFAD9, true},  {0xFADA, false}, {0x1FFE, false},  {0x2019, true},   {0x2A6D, true},
      {0x2A6E, false}, {0x2E7F, false}, {0x2E80, true},   {0x2FFF, true},   {0x3040, false},
      {0x30A2, false}, {0x30FF, false}, {0x3100, true},   {0x312F, true},   {0x3130, false},
      {0x319F, false}, {0x31A0, true},  {0x31EF, true},   {0x31F0, false},  {0x31FF, false},
      {0x3200, true},  {0xFE0F, false}, {0xFE10, true},   {0xFE1F, true},   {0xFE20, false},
      {0xFE2F, false}, {0xFE30, true},  {0xFE4F, true},   {0xFE50, false},  {0x25FF, true},
      {0x2600, true},  {0x27BF, true},  {0x27C0, true},   {0xFEFF, false},  {0xFF00, true},
      {0xFFEF, true},  {0xFFF0, false}, {0x20000, false}, {0x2F800, false},
  };
  for (const Case& c : cases) {
    const std::string ch = toUtf8(std::u32string(1, c.c));
    EXPECT_EQ(zh("x" + ch + "y"), c.apart ? "x " + ch + " y" : "x" + ch + "y")
        << std::hex << static_cast<unsigned>(c.c);
  }
}

TEST(TokenizerZhTest, PunctuationRulesOnTheLineAsItStands) {
  const std::pair<const char*, const char*> cases[] = {
      {"你好，世界。", "你 好 ， 世 界 。"},
      {"2017年3月5日", "2017 年 3 月 5 日"},
      {"他说:\"好\"", "他 说 : \" 好 \""},
      // No blanks are added at the ends, so a leading or final dot stays on its number.
      {".1", ".1"},
      {"1.", "1."},
      {"a.", "a ."},
      {"a,b 3.5 1,000 1995-2000 well-known", "a , b 3.5 1,000 1995 - 2000 well-known"},
      // No entity decoding and no markup removal.
      {"a&amp;b", "a & amp ; b"},
      {"a<skipped>b", "a < skipped > b"},
      {"  \t汉字 ", "汉 字"},
      {"", ""},
  };
  for (const auto& [text, tokens] : cases) EXPECT_EQ(zh(text), tokens) << text;
}

}  // namespace

}  // namespace quorvan
