/*
 * Checks the helpers for text and numbers, and the storage that keeps one copy of each word. The
 * text helpers turn bytes into code points and back, and either refuse, widen or escape bytes that
 * are not valid UTF-8. The number helpers read indices and format doubles. The storage tests add
 * words singly, in batches, through a tokenizer and from several threads, and compare the pointers
 * they get, since equal texts must share one pointer.
 */
#include "util/support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "text/wordStorage.h"
#include "tokenizers/sentenceTokenizer.h"

namespace quorvan {

// The accented capitals stay while the plain ones beside them are folded, so the result can mix
// cases within a word.
TEST(Support, ToLowerFoldsAsciiCapitalsOnly) { EXPECT_EQ(toLower(U"ÉCOLE Über"), U"École Über"); }

TEST(Support, NumberConversions) {
  struct Case {
    const char* text;
    int strToInt;
    int parseIndex;
  };
  // Refused text gives -1, but an empty text gives 0. 4294967297 is 2^32 + 1, which would pass as
  // 1 if the value wrapped at 32 bits instead of being checked against the largest int.
  const Case cases[] = {{"123", 123, 123},
                        {"", 0, 0},
                        {"12a", -1, -1},
                        {"-5", -1, -1},
                        {"+3", -1, -1},
                        {"007", 7, 7},
                        {"0", 0, 0},
                        {"1 2", -1, -1},
                        {"2147483647", 2147483647, 2147483647},
                        {"2147483648", -1, -1},
                        {"4294967297", -1, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(strToInt(c.text), c.strToInt) << c.text;
    EXPECT_EQ(parseIndex(c.text), c.parseIndex) << c.text;
  }
}

TEST(Support, Utf8RoundTripAndRejections) {
  string_T decoded;
  // One sequence of each length, from one byte to four.
  ASSERT_TRUE(decodeUtf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", decoded));
  EXPECT_EQ(decoded, U"a\u00E9\u20AC\U0001F600");
  EXPECT_EQ(toUtf8(decoded), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  // In turn: a sequence cut short, a lone continuation byte, overlong forms of two and three
  // bytes, a surrogate, a value above U+10FFFF, a byte that UTF-8 does not use, and a lead byte
  // followed by a plain character.
  for (const char* bad : {"\xC3", "\x80", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80",
                          "\xF4\x90\x80\x80", "\xFF", "a\xC3(b"}) {
    string_T out;
    EXPECT_FALSE(decodeUtf8(bad, out)) << bad;
  }
}

TEST(Support, Utf8AsciiRunsAroundLongerSequences) {
  // The text already in the output shows that decoding appends to it.
  string_T decoded = U"x";
  ASSERT_TRUE(decodeUtf8("abcdefghij\xC3\xA9klmnopqrstuvw\xF0\x9F\x98\x80yz012345", decoded));
  EXPECT_EQ(decoded, U"xabcdefghij\u00E9klmnopqrstuvw\U0001F600yz012345");
  string_T out = U"kept";
  // Sixteen good letters come before the bad byte, yet none of them may reach the output when
  // decoding fails.
  EXPECT_FALSE(decodeUtf8("abcdefghijklmnop\xC3(", out));
  EXPECT_EQ(out, U"kept");
}

TEST(Support, AdjustTypeDecodesUtf8ElseWidensBytes) {
  EXPECT_EQ(adjustType("sys1.txt"), U"sys1.txt");
  EXPECT_EQ(adjustType("\xC3\xA9t\xC3\xA9"), U"été");
  // These bytes are not valid UTF-8, so each becomes the code point of the same number.
  EXPECT_EQ(adjustType("\xE9t\xE9"), U"\u00E9t\u00E9");
}

TEST(Support, NumberFormatFollowsPercentG) {
  struct Case {
    double value;
    int digits;
    bool grouping;
    const char* text;
  };
  // The digits are significant digits, not decimals. 1234.5 lies exactly between two results at 4
  // digits and goes to the even one, 1,234. 12345 needs five digits before the point, more than
  // the 4 allowed, so it takes the exponent form, which has no commas.
  const Case cases[] = {
      {1.0 / 3, 4, true, "0.3333"},    {0.25, 4, true, "0.25"},
      {12.3456, 4, true, "12.35"},     {0, 4, true, "0"},
      {0.00001, 4, true, "1e-05"},     {3600, 6, true, "3,600"},
      {3600, 6, false, "3600"},        {1234.5, 4, true, "1,234"},
      {12345.0, 4, true, "1.234e+04"}, {-1234567, 7, true, "-1,234,567"},
      {999, 6, true, "999"},           {1, 4, true, "1"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatNumber(c.value, c.digits, c.grouping), c.text);
}

// At 17 digits a number keeps %g's layout but only the digits it needs to read back as
// the same double; below 17, %g rounds as always.
TEST(Support, SeventeenDigitsAreTheShortestRoundTrip) {
  struct Case {
    double value;
    bool grouping;
    const char* text;
  };
  // The layout changes where %g changes it at 17 digits: 1e16 is still written in full and 1e17
  // takes an exponent, as do values below 0.0001.
  const Case cases[] = {
      {0.1, true, "0.1"},
      {1.0 / 3, true, "0.3333333333333333"},
      {0.642858280659989, true, "0.642858280659989"},
      {2.0 / 3 * 1e-5, true, "6.666666666666667e-06"},
      {0.0001, true, "0.0001"},
      {0.00012345, true, "0.00012345"},
      {0, true, "0"},
      {-0.0, true, "-0"},
      {-0.25, true, "-0.25"},
      {162, true, "162"},
      {1234.5, true, "1,234.5"},
      {1234.5, false, "1234.5"},
      {1e16, true, "10,000,000,000,000,000"},
      {1e17, true, "1e+17"},
      {123456789012345678.0, true, "1.2345678901234568e+17"},
      {4.1752050594835e+78, true, "4.1752050594835e+78"},
      {5e-324, true, "5e-324"},
  };
  for (const Case& c : cases) {
    const std::string text = formatNumber(c.value, 17, c.grouping);
    EXPECT_EQ(text, c.text);
    std::string plain = text;
    // strtod would stop at the first comma.
    std::erase(plain, ',');
    // 0 and -0 compare equal here, so only the text check above tells them apart.
    EXPECT_EQ(std::strtod(plain.c_str(), nullptr), c.value) << text;
  }
  EXPECT_EQ(formatNumber(1.0 / 3, 16, false), "0.3333333333333333");
  EXPECT_EQ(formatNumber(0.1, 16, false), "0.1");
  // A NaN has no digits to shorten, so the digit count must not change its text.
  EXPECT_EQ(formatNumber(std::nan(""), 17, false), formatNumber(std::nan(""), 4, false));
}

TEST(Support, ShortestNumberReadsBackTheSame) {
  struct Case {
    double value;
    const char* text;
  };
  // The shorter layout is used: 1e22 takes 5 characters with an exponent against 23 in full, but
  // 31322315702267408 takes 17 in full against 22 with an exponent.
  const Case cases[] = {{0.1, "0.1"},
                        {0, "0"},
                        {1e22, "1e+22"},
                        {-1.5, "-1.5"},
                        {31322315702267408.0, "31322315702267408"},
                        {4.1752050594835e+78, "4.1752050594835e+78"}};
  for (const Case& c : cases) EXPECT_EQ(shortestNumber(c.value), c.text);
}

// SimpleWord values are compared as pointers, so this also fixes that the storage itself does not
// fold case.
TEST(WordStorage, InterningGivesOnePointerPerText) {
  WordStorage storage;
  SimpleWord haus = storage.addWord(U"Haus");
  EXPECT_EQ(storage.addWord(string_T(U"Haus")), haus);
  EXPECT_NE(storage.addWord(U"haus"), haus);
  EXPECT_EQ(*haus, U"Haus");
  EXPECT_EQ(storage.size(), 2u);
}

// A batch interns as addWord does, also a word new to the storage that comes twice in it.
TEST(WordStorage, BatchInternsAsWordByWord) {
  WordStorage storage;
  SimpleWord haus = storage.addWord(U"haus");
  WordBatch batch;
  // The second round reuses the cleared batch when all its words are already stored, and must give
  // the same result without growing the storage.
  for (int round = 0; round < 2; ++round) {
    batch.clear();
    for (const char32_t* word : {U"Haus", U"neu", U"HAUS", U"Neu", U"Ärger", U"ÄRGER"}) {
      // With true the word is folded before it is interned, so "Haus" and "HAUS" both lead to the
      // stored "haus".
      batch.add(word, true);
    }
    batch.add(U"Haus", false);
    storage.addWords(batch);
    const std::span<const SimpleWord> words = batch.words();
    ASSERT_EQ(words.size(), 7u);
    EXPECT_EQ(words[0], haus);
    EXPECT_EQ(words[2], haus);
    EXPECT_EQ(words[1], storage.addWord(U"neu"));
    EXPECT_EQ(words[3], words[1]);
    EXPECT_EQ(*words[4], U"Ärger");  // A-Z only: Ä stays
    EXPECT_EQ(*words[5], U"Ärger");
    EXPECT_EQ(words[6], storage.addWord(U"Haus"));
    // The four texts are haus, neu, Ärger and the unfolded Haus.
    EXPECT_EQ(storage.size(), 4u);
  }
}

// A line longer than a batch is split across batches without losing, doubling or merging the
// words at their seams, folded or not.
TEST(WordStorage, LongLineSplitsAsAShortOne) {
  for (bool caseSensitive : {false, true}) {
    WordStorage storage;
    WhiteSpaceTokenizer tokenizer(&storage, caseSensitive);
    string_T line = U"  ";
    std::vector<string_T> expected;
    // Enough words to fill several batches, with a remainder. The texts repeat after 700 words, so
    // the same word also turns up in different batches.
    for (size_t k = 0; k < 3 * WordBatch::MOST_WORDS + 7; ++k) {
      const string_T word = adjustType("W" + std::to_string(k % 700));
      // Runs of blanks and tabs, like the blanks at the start of the line, must not produce empty
      // words.
      line += word + (k % 3 == 0 ? U"  \t" : U" ");
      expected.push_back(caseSensitive ? word : U"w" + word.substr(1));
    }
    line += U"Ende";
    expected.push_back(caseSensitive ? U"Ende" : U"ende");
    Translation<SimpleWord> translation;
    const auto& words = tokenizer.parseSentence(line, translation).words;
    ASSERT_EQ(words.size(), expected.size()) << caseSensitive;
    for (size_t k = 0; k < expected.size(); ++k) {
      ASSERT_EQ(words[k], storage.addWord(expected[k])) << k;
    }
    // 700 numbered words and the closing one. The addWord calls above add nothing if the tokenizer
    // stored each word correctly.
    EXPECT_EQ(storage.size(), 701u);
  }
}

// Threads that intern overlapping words at once, with the tables growing meanwhile, get
// one pointer per text between them.
TEST(WordStorage, ThreadsInterningAtOnceShareThePointers) {
  WordStorage storage;
  constexpr int THREADS = 8;
  constexpr int WORDS = 20000;
  auto text = [](int k) {
    // The full k at the end makes all 20000 texts different, while the first part is shared by
    // four of them.
    return adjustType("w" + std::to_string(k % 5000) + "-" + std::to_string(k));
  };
  // Each thread writes only to its own row, so the rows need no lock. Only the storage is shared.
  std::vector<std::vector<SimpleWord>> seen(THREADS, std::vector<SimpleWord>(WORDS));
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t) {
    threads.emplace_back([&, t] {
      // Each thread walks the words in another order.
      for (int i = 0; i < WORDS; ++i) {
        // The shift starts each thread at another word, and odd threads walk backwards. The
        // remainder keeps the index in range and reaches each k once, so no cell of the row stays
        // unset.
        const int shifted = (i + t * 2503) % WORDS;
        const int k = t % 2 == 0 ? shifted : WORDS - 1 - shifted;
        seen[t][k] = storage.addWord(text(k));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // A text stored twice by two threads at once would make this count too high.
  EXPECT_EQ(storage.size(), static_cast<size_t>(WORDS));
  for (int k = 0; k < WORDS; ++k) {
    ASSERT_EQ(*seen[0][k], text(k));
    for (int t = 1; t < THREADS; ++t) ASSERT_EQ(seen[t][k], seen[0][k]) << k;
  }
}

TEST(Support, FirstInvalidUtf8Sequence) {
  struct Case {
    std::string bytes;
    size_t offset;
  };
  // The offset is where the bad sequence begins, not where it breaks: "a\xC3(" gives 1, the place
  // of the lead byte. Valid text gives its own length.
  const Case cases[] = {
      {"abc", 3},
      {"", 0},
      {"\xFF", 0},
      {"a\xC3\xA9\x80z", 3},            // a lone continuation byte after a valid pair
      {"ab\xC3", 2},                    // cut short at the end
      {"a\xC3(", 1},                    // a lead byte without its continuation
      {"\xE2\x82\xAC\xC0\x80", 3},      // an overlong form after a valid sequence
      {"x\xED\xA0\x80", 1},             // a surrogate
      {"\xF0\x9F\x98\x80\xF5\x80", 4},  // beyond U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(firstInvalidUtf8(c.bytes), c.offset) << c.bytes;
}

TEST(Support, NamesShowInvalidBytesAsEscapes) {
  struct Case {
    std::string bytes;
    string_T name;
  };
  // Valid sequences are decoded and each invalid byte is escaped by itself, so a sequence cut
  // short after two bytes gives two escapes and the letter behind it stays.
  const Case cases[] = {
      {"plain.txt", U"plain.txt"},
      {"\xC3\xBF", U"\u00FF"},
      {"\xFF", U"\\xFF"},
      {"caf\xE9.txt", U"caf\\xE9.txt"},
      {"\xE2\x82x\xC3\xA9", U"\\xE2\\x82x\u00E9"},  // a sequence cut short, then a valid one
      {"\xF0\x9F\x98\x80\xC0\xAF", U"\U0001F600\\xC0\\xAF"},
      {"", U""},
  };
  for (const Case& c : cases) EXPECT_EQ(nameFromBytes(c.bytes), c.name) << c.bytes;
}

TEST(Support, ControlCharactersAreEscaped) {
  struct Case {
    string_T text;
    string_T escaped;
  };
  const Case cases[] = {
      {U"plain name.txt", U"plain name.txt"},
      {U"a\nb", U"a\\nb"},
      {U"\tx\t", U"\\tx\\t"},
      {U"\r\x1B\x7F", U"\\x0D\\x1B\\x7F"},
      {U"c1\u0085", U"c1\\x85"},
      {U"Zürich \\n", U"Zürich \\n"},
      // Separators and bidirectional controls could break a line or reorder what follows;
      // their neighbours, marks included, stay as they are.
      {U"exe.\u202Etxt", U"exe.\\u202Etxt"},
      {U"\u2028\u2029", U"\\u2028\\u2029"},
      {U"\u202A\u202D\u2066\u2069", U"\\u202A\\u202D\\u2066\\u2069"},
      {U"\u2027\u202F\u2065\u206A\u200F\u00A0", U"\u2027\u202F\u2065\u206A\u200F\u00A0"},
  };
  for (const Case& c : cases) EXPECT_EQ(escapeControls(c.text), c.escaped) << toUtf8(c.escaped);
}

}  // namespace quorvan
