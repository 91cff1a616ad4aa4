#include "metrics/wer.h"

#include <gtest/gtest.h>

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
      {"", "a b c", 3},          {"a b", "", 2},          {"a b c", "a b c", 0},
      {"a b c", "a x c", 1},     {"a b c", "b c", 1},     {"b c", "a b c", 1},
      {"a b a", "b", 2},         {"x y z", "a b", 3},     {"a", "a", 0},
      {"the cat sat", "cat sat the", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(distance(c.cand, c.ref), c.distance)
        << c.cand << " / " << c.ref;
  }
}

TEST_F(WerTest, LongSentencesDoNotWrap) {
  std::string cand;
  for (int i = 0; i < 70000; ++i) cand += "a ";
  EXPECT_EQ(distance(cand, "b a"), 69999);
  EXPECT_EQ(distance("b a", cand), 69999);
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
  EXPECT_DOUBLE_EQ(score({{"a b c d e f g h i x", {"a b c d e f g h i j"}},
                          {"x y z w", {"x b"}}}),
                   (1.0 + 3.0) / (10 + 2));
}

}  // namespace

}  // namespace quorvan
