/*
 * Checks an automaton that takes the n-grams of one sentence as its patterns and counts them in
 * other texts. Each use calls init with a sentence and a greatest length, then reads the patterns
 * and own counts, or runs a text through it. Two small cases fix overlaps and the empty sentence,
 * and a random test compares everything with a plain recount.
 */
#include "metrics/ac.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace quorvan {

namespace {

using Automaton = aho_corasick<const char*>::automatonT;
using Text = std::vector<const char*>;

// Words are compared by identity, as interned words are.
const char* const A = "a";
const char* const B = "b";
const char* const C = "c";

// The caller must keep start + n within the words, as nothing is checked here.
std::vector<const char*> ngramOf(const std::vector<const char*>& words, size_t start, size_t n) {
  return {words.begin() + static_cast<long>(start), words.begin() + static_cast<long>(start + n)};
}

int occurrences(const std::vector<const char*>& text, const std::vector<const char*>& ngram) {
  int count = 0;
  // Moving on by one word counts overlaps too. The sum on the left avoids a subtraction that would
  // wrap around when the text is shorter than the n-gram.
  for (size_t i = 0; i + ngram.size() <= text.size(); ++i) {
    count += ngramOf(text, i, ngram.size()) == ngram;
  }
  return count;
}

// The patterns are "a" and "a a". Three words in a row hold the first 3 times and the second
// twice, at positions 0 and 1.
TEST(AhoCorasick, OverlappingOccurrencesOfRepeatedWords) {
  Automaton automaton;
  automaton.init(Text{A, A}, 2);
  ASSERT_EQ(automaton.getPatterns().size(), 2u);
  EXPECT_EQ(automaton.getPatterns()[0].length, 1u);
  EXPECT_EQ(automaton.getPatterns()[1].length, 2u);
  EXPECT_EQ(automaton.getOwnCounts(), (std::vector<int>{2, 1}));
  std::vector<int> counts;
  automaton.getPatternCount(Text{A, A, A}, counts);
  EXPECT_EQ(counts, (std::vector<int>{3, 2}));
}

TEST(AhoCorasick, EmptySentenceHasNoPatterns) {
  Automaton automaton;
  automaton.init(Text{A, B}, 3);
  // The second init must clear the first sentence's patterns, and the count must likewise empty a
  // vector that already holds a value.
  automaton.init(Text{}, 3);
  EXPECT_TRUE(automaton.getPatterns().empty());
  std::vector<int> counts{7};
  automaton.getPatternCount(Text{A, B, A}, counts);
  EXPECT_TRUE(counts.empty());
}

// Against brute force on random sentences over three words, where failure transitions
// are exercised heavily; the automaton is reused as in a run.
TEST(AhoCorasick, MatchesBruteForceOnRandomSentences) {
  // A fixed seed gives the same sentences in each run, so a failing trial can be repeated.
  std::mt19937 random(7);
  const char* const alphabet[] = {A, B, C};
  auto sentence = [&](size_t maxLength) {
    std::vector<const char*> words(random() % (maxLength + 1));
    for (auto& word : words) word = alphabet[random() % 3];
    return words;
  };
  Automaton automaton;
  for (int trial = 0; trial < 400; ++trial) {
    const std::vector<const char*> cand = sentence(10);
    const int maxLength = 1 + static_cast<int>(random() % 4);
    automaton.init(cand, maxLength);
    const auto& patterns = automaton.getPatterns();

    // Every distinct n-gram once, by length, then by first occurrence.
    std::map<std::vector<const char*>, size_t> expected;
    std::vector<std::vector<const char*>> order;
    for (size_t n = 1; n <= static_cast<size_t>(maxLength); ++n) {
      for (size_t p = 0; p + n <= cand.size(); ++p) {
        // The map's value is the index the n-gram is about to get in order; a repeat is not
        // inserted and keeps its first index. For "a b a" up to length 2 the order is a, b, "a b",
        // "b a".
        if (expected.emplace(ngramOf(cand, p, n), order.size()).second) {
          order.push_back(ngramOf(cand, p, n));
        }
      }
    }
    // This must stop the test on a mismatch, because the loop below indexes order by pattern.
    ASSERT_EQ(patterns.size(), order.size());
    for (size_t k = 0; k < patterns.size(); ++k) {
      const auto ngram = ngramOf(cand, patterns[k].start, patterns[k].length);
      ASSERT_EQ(ngram, order[k]);
      EXPECT_EQ(patterns[k].word, ngram.back());
      // The prefix is the index of the pattern without its last word, or -1 for a single word. In
      // the example above, "b a" has prefix 1, the index of b.
      const int prefix = ngram.size() == 1 ? -1 : static_cast<int>(expected.at(ngramOf(ngram, 0, ngram.size() - 1)));
      EXPECT_EQ(patterns[k].prefix, prefix);
      EXPECT_EQ(automaton.getOwnCounts()[k], occurrences(cand, ngram));
    }

    const std::vector<const char*> text = sentence(14);
    std::vector<int> counts;
    automaton.getPatternCount(text, counts);
    for (size_t k = 0; k < patterns.size(); ++k) {
      EXPECT_EQ(counts[k], occurrences(text, order[k])) << "trial " << trial << " pattern " << k;
    }
    // The start passed on is that of the occurrence's first word, not the place where the match
    // was completed.
    automaton.search(text, [&](size_t start, unsigned pattern) {
      EXPECT_EQ(ngramOf(text, start, order[pattern].size()), order[pattern]);
    });
  }
}

}  // namespace

}  // namespace quorvan
