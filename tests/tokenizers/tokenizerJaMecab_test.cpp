/*
 * Checks the MeCab tokenizer's words and signature where the library is built in, and elsewhere
 * that making one is refused with a hint at the package to install.
 */
#include "tokenizers/tokenizerJaMecab.h"

#include <gtest/gtest.h>

#include "tokenizers/tokenWords.h"
#include "util/diagnostics.h"

namespace quorvan {

namespace {

#ifdef QUORVAN_HAVE_MECAB

TEST(TokenizerJaMecabTest, WordsOfTheIpaDictionary) {
  const std::pair<const char*, const char*> cases[] = {
      {"  私は東京に住んでいます。 ", "私 は 東京 に 住ん で い ます 。"},
      {"今日はいい天気ですね", "今日 は いい 天気 です ね"},
      {"Ｗｉｋｉは2001年に始まった。", "Ｗｉｋｉ は 2001 年 に 始まっ た 。"},
      {"", ""},
  };
  TokenizerJaMecab first;
  for (const auto& [text, tokens] : cases) {
    // tokenWords takes ownership of its step, so each case gets a clone and the first tokenizer
    // stays usable for the next.
    EXPECT_EQ(tokenWords(first.clone(), text), tokens) << text;
  }
}

TEST(TokenizerJaMecabTest, SignatureNamesTheDictionarySize) {
  const std::string name = TokenizerJaMecab().signatureName();
  EXPECT_TRUE(name.starts_with("ja-mecab-")) << name;
  EXPECT_TRUE(name.ends_with("-IPA-392127") || name.ends_with("-IPA-392126")) << name;
}

#else

TEST(TokenizerJaMecabTest, WordsOfTheIpaDictionary) {
  try {
    TokenizerJaMecab tokenizer;
    FAIL() << "a build without MeCab made its tokenizer";
  } catch (const Refusal& refusal) {
    EXPECT_NE(refusal.lines().find("libmecab-dev"), std::string::npos) << refusal.lines();
  }
  // Skipping comes last, so the refusal above is still checked in such a build.
  GTEST_SKIP() << "built without MeCab (install libmecab-dev and mecab-ipadic-utf8)";
}

#endif

}  // namespace

}  // namespace quorvan
