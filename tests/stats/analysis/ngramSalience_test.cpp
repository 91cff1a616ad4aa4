#include "stats/analysis/ngramSalience.h"

#include <gtest/gtest.h>

#include "stats/analysis/analysisFixture.h"

namespace quorvan {
namespace {

std::vector<std::string> texts(const std::vector<NgramDifference>& list) {
  std::vector<std::string> out;
  for (const NgramDifference& ngram : list) out.push_back(ngram.text);
  return out;
}

// Segment 1: only the first system matches "Z x é" and its parts; segment 2: only the
// second matches "q" (salience 1/3); segment 3: both match "x", which ends at 3/5 while
// the other five parts tie at 2/3.
TEST(NgramSalience, TiesGoByTheTextsCodePoints) {
  SmallCorpus small({{"Z x é", "", "x"}, {"", "q", "x"}}, {"Z x é", "q", "x"});
  const SalienceLists lists = ngramDifferences(small.corpus, 0, 1);
  const std::vector<std::string> tied = {"Z", "Z x", "Z x é", "x é", "é"};
  std::vector<std::string> highest = tied;
  highest.insert(highest.end(), {"x", "q"});
  EXPECT_EQ(texts(lists.highest), highest);
  std::vector<std::string> lowest = {"q", "x"};
  lowest.insert(lowest.end(), tied.begin(), tied.end());
  EXPECT_EQ(texts(lists.lowest), lowest);

  const NgramDifference& x = lists.highest[5];
  EXPECT_EQ(x.first, 2);
  EXPECT_EQ(x.second, 1);
  EXPECT_DOUBLE_EQ(x.salience, 3.0 / 5);
  EXPECT_EQ(x.order, 1);
  // Segment 3 has x for both: only segment 1 differs.
  EXPECT_EQ(x.segments, std::vector<unsigned>{0});
  EXPECT_EQ(lists.lowest[0].segments, std::vector<unsigned>{1});
  EXPECT_EQ(lists.highest[2].order, 3);
}

TEST(NgramSalience, ListsAreCut) {
  SmallCorpus small({{"a b c"}, {"a"}}, {"a b c"});
  const SalienceLists lists = ngramDifferences(small.corpus, 0, 1, 2);
  EXPECT_EQ(texts(lists.highest), (std::vector<std::string>{"a b", "a b c"}));
  EXPECT_EQ(texts(lists.lowest), (std::vector<std::string>{"a", "a b"}));
}

}  // namespace
}  // namespace quorvan
