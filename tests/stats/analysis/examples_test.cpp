#include "stats/analysis/examples.h"

#include <gtest/gtest.h>

#include "stats/analysis/analysisFixture.h"

namespace quorvan {
namespace {

// Segments 1 and 3 are the same triple of texts; segment 4 is a draw, segment 5 the
// second system's win.
TEST(Examples, LargestWinsFirstEachTripleOnce) {
  SmallCorpus small({{"a", "b", "a", "c", "d"}, {"x", "y", "x", "c", "d e"}},
                    {"a", "b", "a", "c", "d e"});
  const std::vector<double> first = {50, 30, 50, 10, 5};
  const std::vector<double> second = {0, 0, 0, 10, 60};
  EXPECT_EQ(exampleSegments(small.corpus, 0, 1, first, second, 10), (std::vector<unsigned>{0, 1}));
  EXPECT_EQ(exampleSegments(small.corpus, 0, 1, first, second, 1), (std::vector<unsigned>{0}));
  EXPECT_EQ(exampleSegments(small.corpus, 1, 0, second, first, 10), (std::vector<unsigned>{4}));
  // A different reference makes the triple a different one.
  SmallCorpus other({{"a", "a"}, {"x", "x"}}, {"a", "b"});
  EXPECT_EQ(exampleSegments(other.corpus, 0, 1, {9, 9}, {0, 0}, 10), (std::vector<unsigned>{0, 1}));
}

TEST(Examples, MatchedWordsAndTheDiffAreMarked) {
  SmallCorpus small({{"a a c"}, {"a c"}}, {"a b a"});
  const Example example = showExample(small.corpus, 0, 0, 1, 40, 20);
  auto flags = [](const std::vector<ShownWord>& words, bool ShownWord::*flag) {
    std::vector<bool> out;
    for (const ShownWord& word : words) out.push_back(word.*flag);
    return out;
  };
  EXPECT_EQ(flags(example.first, &ShownWord::matchedByFirst), (std::vector<bool>{1, 1, 0}));
  EXPECT_EQ(flags(example.second, &ShownWord::matchedBySecond), (std::vector<bool>{1, 0}));
  EXPECT_EQ(flags(example.reference, &ShownWord::matchedByFirst), (std::vector<bool>{1, 0, 1}));
  EXPECT_EQ(flags(example.reference, &ShownWord::matchedBySecond), (std::vector<bool>{1, 0, 0}));
  // "a c" is common to both candidates; the first one's second a is its own.
  EXPECT_EQ(flags(example.first, &ShownWord::inOtherCandidate), (std::vector<bool>{1, 0, 1}));
  EXPECT_EQ(flags(example.second, &ShownWord::inOtherCandidate), (std::vector<bool>{1, 1}));
  EXPECT_EQ(example.reference[1].text, "b");
}

}  // namespace
}  // namespace quorvan
