/*
 * Runs short lines through the mteval tokenizer and compares the words it makes with expected
 * lists. One tokenizer, word storage and translation serve a whole table of cases, so later lines
 * also run on what earlier ones left behind. Words are lowercased unless the caller asks for case
 * to be kept.
 */
#include "tokenizers/mtevalTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/support.h"

namespace quorvan {

namespace {

struct TokenizerCase {
  string_T line;
  std::vector<string_T> words;
};

void expectWords(const std::vector<TokenizerCase>& cases, bool caseSensitive = false) {
  WordStorage storage;
  MTevalTokenizer tokenizer(&storage, caseSensitive);
  Translation<SimpleWord> translation;
  for (const TokenizerCase& c : cases) {
    const SentenceBlock<SimpleWord>& sentence = tokenizer.parseSentence(c.line, translation);
    std::vector<string_T> words;
    for (SimpleWord word : sentence.words) {
      words.push_back(*word);
      // Adding the word again must give back the same handle, which fails if the tokenizer made a
      // word outside the shared storage.
      EXPECT_EQ(storage.addWord(*word), word) << "not interned";
    }
    EXPECT_EQ(words, c.words) << toUtf8(c.line);
  }
}

}  // namespace

TEST(MTevalTokenizer, SplitsByMtevalRules) {
  // A blank between two digits vanishes, even across words: "abc123 3rd" becomes "abc1233" and
  // "rd". Lowercasing touches ASCII letters only, so the capital U-umlaut stays.
  expectWords({
      {U"It's 1,000 km , not 1 00.5 - see U.S.-made",
       {U"it's", U"1,000", U"km", U",", U"not", U"100.5", U"-", U"see", U"u", U".", U"s", U".",
        U"-made"}},
      {U"1995-2000", {U"1995", U"-", U"2000"}},
      {U"-5", {U"-5"}},
      {U"5 -3", {U"5", U"-3"}},
      {U"in 1990.", {U"in", U"1990."}},
      {U"10, a 10,", {U"10,", U"a", U"10,"}},
      {U"1, 2 and 2.5.3", {U"1,2", U"and", U"2.5.3"}},
      {U"1 . x", {U"1", U".", U"x"}},
      {U"abc123 3rd", {U"abc1233", U"rd"}},
      {U"$5 (a)b;c", {U"$", U"5", U"(", U"a", U")", U"b", U";", U"c"}},
      {U"a--b rock'n'roll", {U"a--b", U"rock'n'roll"}},
      {U"\u00DCBER na\u00EFve \u00AB7\u00BB", {U"\u00DCber", U"na\u00EFve", U"\u00AB7", U"\u00BB"}},
      {U"\tA\x0B"
       U"b\r",
       {U"a", U"b"}},
      {U"   ", {}},
      {U"", {}},
  });
}

TEST(MTevalTokenizer, KeepsCaseWhenCaseSensitive) {
  expectWords({{U"It's U.S.-made", {U"It's", U"U", U".", U"S", U".", U"-made"}}}, true);
}

}  // namespace quorvan
