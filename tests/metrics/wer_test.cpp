#include "metrics/wer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "metrics/distanceFixture.h"

namespace quorvan {

namespace {

class WerTest : public ::testing::Test, public DistanceFixture {
 protected:
  // One system scored over the given (candidate, references) segments.
  double score(const std::vector<std::pair<std::string, std::vector<std::string>>>& segments) {
    return total(WER(), segments);
  }
  int distance(const std::string& cand, const std::string& ref) {
    return WER::computeDistance(*sentence(cand), *sentence(ref), rows);
  }

  WER::Rows rows;
};

TEST_F(WerTest, EditDistance) {
  struct Case {
    const char* cand;
    const char* ref;
    int distance;
  };
  const Case cases[] = {
      {"", "a b c", 3},      {"a b", "", 2},
      {"a b c", "a b c", 0}, {"a b c", "a x c", 1},
      {"a b c", "b c", 1},   {"b c", "a b c", 1},
      {"a b a", "b", 2},     {"x y z", "a b", 3},
      {"a", "a", 0},         {"the cat sat", "cat sat the", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(distance(c.cand, c.ref), c.distance) << c.cand << " / " << c.ref;
  }
}

TEST_F(WerTest, LongSentencesDoNotWrap) {
  std::string cand;
  for (int i = 0; i < 70000; ++i) cand += "a ";
  EXPECT_EQ(distance(cand, "b a"), 69999);
  EXPECT_EQ(distance("b a", cand), 69999);
}

// The textbook table, row by row, as the independent check of the diagonal search.
int tableDistance(const std::vector<int>& a, const std::vector<int>& b) {
  std::vector<int> previous(b.size() + 1);
  std::vector<int> current(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) previous[j] = static_cast<int>(j);
  for (size_t i = 1; i <= a.size(); ++i) {
    current[0] = static_cast<int>(i);
    for (size_t j = 1; j <= b.size(); ++j) {
      current[j] = std::min(
          {previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1), previous[j] + 1, current[j - 1] + 1});
    }
    std::swap(previous, current);
  }
  return previous[b.size()];
}

TEST_F(WerTest, SameDistanceAsTheFullTable) {
  // Small vocabularies give many equal words and many paths of the same length; the
  // lengths cover empty sides, one-sided growth and common ends.
  std::mt19937 random(7);
  for (int round = 0; round < 400; ++round) {
    const int vocabulary = 1 + round % 5;
    std::vector<int> a(random() % 40);
    std::vector<int> b(round % 7 == 0 ? a.size() : random() % 40);
    for (int& w : a) w = static_cast<int>(random() % vocabulary);
    for (int& w : b) w = static_cast<int>(random() % vocabulary);
    if (round % 7 == 0 && !b.empty()) b[random() % b.size()] = vocabulary;
    auto text = [](const std::vector<int>& ids) {
      std::string s;
      for (int id : ids) s += "w" + std::to_string(id) + " ";
      return s;
    };
    ASSERT_EQ(distance(text(a), text(b)), tableDistance(a, b)) << text(a) << "/ " << text(b);
  }
}

TEST_F(WerTest, LongSegmentsCostWhatTheyDiffer) {
  // 200,000 words with three edits: a full table would take minutes.
  std::vector<std::string> words;
  for (int i = 0; i < 200000; ++i) words.push_back("w" + std::to_string(i % 997));
  auto join = [](const std::vector<std::string>& list) {
    std::string s;
    for (const std::string& word : list) s += word + " ";
    return s;
  };
  const std::string ref = join(words);
  words.insert(words.begin(), "x");
  words[words.size() / 2] = "y";
  words.push_back("z");
  const std::string cand = join(words);
  EXPECT_EQ(distance(ref, ref), 0);
  EXPECT_EQ(distance(cand, ref), 3);
  EXPECT_EQ(distance(ref, cand), 3);
}

TEST_F(WerTest, ReferenceChoiceAndRatings) {
  // Two references at the smallest distance: the longer one's length counts.
  EXPECT_DOUBLE_EQ(score({{"a b c", {"a b", "a b c d"}}}), 1.0 / 4);
  EXPECT_DOUBLE_EQ(score({{"a b c", {"a b c d", "a b"}}}), 1.0 / 4);
  // An empty candidate rates 1; an empty closest reference rates 1 even at distance 0.
  EXPECT_DOUBLE_EQ(score({{"", {"a b", "a b c"}}}), 1.0);
  EXPECT_DOUBLE_EQ(score({{"", {""}}}), 1.0);
  // Distance not below the reference length is capped at 1.
  EXPECT_DOUBLE_EQ(score({{"x y z w", {"a b"}}}), 1.0);
}

TEST_F(WerTest, TotalIsRatioOfSums) {
  EXPECT_DOUBLE_EQ(score({{"a b c d e f g h i x", {"a b c d e f g h i j"}}, {"x y z w", {"x b"}}}),
                   (1.0 + 3.0) / (10 + 2));
}

}  // namespace

}  // namespace quorvan
