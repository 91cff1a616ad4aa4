/*
 * Checks a table that lists the distinct n-grams of one sentence and then counts those same
 * n-grams in other texts. A sentence has to be built before texts are counted, since the counts
 * line up index by index with the patterns of the last build. The random test works out the same
 * facts by plain scanning, with a map that gives each n-gram its expected index.
 */
#include "metrics/sentenceNgrams.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace quorvan {

namespace {

using Ngrams = SentenceNgrams<const char*>;
using Text = std::vector<const char*>;

// Words are compared by identity, as interned words are.
const char* const A = "a";
const char* const B = "b";
const char* const C = "c";

Text ngramOf(const Text& words, size_t start, size_t n) {
  return {words.begin() + static_cast<long>(start), words.begin() + static_cast<long>(start + n)};
}

// Overlapping places count separately: in A A A the n-gram A A is found at 0 and at 1, so the
// result is 2.
int occurrences(const Text& text, const Text& ngram) {
  int count = 0;
  for (size_t i = 0; i + ngram.size() <= text.size(); ++i) {
    count += ngramOf(text, i, ngram.size()) == ngram;
  }
  return count;
}

TEST(SentenceNgrams, EmptySentenceHasNoPatterns) {
  Ngrams ngrams;
  ngrams.build(Text{A, B}, 3);
  ngrams.build(Text{}, 3);
  EXPECT_TRUE(ngrams.getPatterns().empty());
  // The vector starts with a stale entry, so the check below shows that counting fits it to the
  // number of patterns, here none, instead of adding to what it held.
  std::vector<int> counts{7};
  ngrams.countIn(Text{A, B, A}, counts);
  EXPECT_TRUE(counts.empty());
}

// Against brute force on random sentences over three words, where n-grams repeat and overlap
// heavily; the table is reused from sentence to sentence as in a run.
TEST(SentenceNgrams, MatchesBruteForceOnRandomSentences) {
  std::mt19937 random(7);
  const char* const alphabet[] = {A, B, C};
  auto sentence = [&](size_t maxLength) {
    Text words(random() % (maxLength + 1));
    for (auto& word : words) word = alphabet[random() % 3];
    return words;
  };
  Ngrams ngrams;
  for (int trial = 0; trial < 400; ++trial) {
    const Text cand = sentence(10);
    const int maxLength = 1 + static_cast<int>(random() % 4);
    ngrams.build(cand, maxLength);
    const auto& patterns = ngrams.getPatterns();

    // Every distinct n-gram once, by length, then by first occurrence.
    std::map<Text, size_t> expected;
    std::vector<Text> order;
    for (size_t n = 1; n <= static_cast<size_t>(maxLength); ++n) {
      for (size_t p = 0; p + n <= cand.size(); ++p) {
        // The index is the size of order before the push, and a repeated n-gram fails to insert
        // and keeps its first index. For A B A and lengths up to 2 the order is A, B, A B, B A.
        if (expected.emplace(ngramOf(cand, p, n), order.size()).second) {
          order.push_back(ngramOf(cand, p, n));
        }
      }
    }
    ASSERT_EQ(patterns.size(), order.size());
    for (size_t k = 0; k < patterns.size(); ++k) {
      const Text ngram = ngramOf(cand, patterns[k].start, patterns[k].length);
      ASSERT_EQ(ngram, order[k]);
      EXPECT_EQ(patterns[k].word, ngram.back());
      // The prefix is the index of the n-gram without its last word. It is in the map already,
      // because it occurs at the same start and shorter lengths were entered first.
      const int prefix =
          ngram.size() == 1 ? -1 : static_cast<int>(expected.at(ngramOf(ngram, 0, ngram.size() - 1)));
      EXPECT_EQ(patterns[k].prefix, prefix);
      EXPECT_EQ(ngrams.getOwnCounts()[k], occurrences(cand, ngram));
    }

    const Text text = sentence(14);
    std::vector<int> counts;
    ngrams.countIn(text, counts);
    for (size_t k = 0; k < patterns.size(); ++k) {
      EXPECT_EQ(counts[k], occurrences(text, order[k])) << "trial " << trial << " pattern " << k;
    }
  }
}

}  // namespace

}  // namespace quorvan
