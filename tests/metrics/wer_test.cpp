#include "metrics/wer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "wordStorage.h"

namespace {

class WerTest : public ::testing::Test {
 protected:
  SentenceBlock<SimpleWord>* sentence(const std::string& text) {
    auto block = std::make_unique<SentenceBlock<SimpleWord>>();
    std::istringstream words(text);
    std::string word;
    while (words >> word) block->addWordPtr(storage.addWord(string_T(word.begin(), word.end())));
    blocks.push_back(std::move(block));
    return blocks.back().get();
  }

  // One system scored over the given (candidate, references) segments.
  double score(const std::vector<std::pair<std::string, std::vector<std::string>>>& segments) {
    Metric::numOfCandidates = 1;
    Metric::bootstrapSize = 0;
    WER wer;
    wer.addMetricInfos(1);
    wer.initBootstrapVector();
    for (size_t i = 0; i < segments.size(); ++i) {
      vectSb refs;
      for (const auto& ref : segments[i].second) refs.push_back(sentence(ref));
      wer.updateSentenceLevelCount(sentence(segments[i].first), refs, static_cast<int>(i), 0);
    }
    wer.computeRating();
    return wer.getMetricInfo(0).getMTrating();
  }

  WordStorage storage;
  std::vector<std::unique_ptr<SentenceBlock<SimpleWord>>> blocks;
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
    EXPECT_EQ(WER::computeDistance(*sentence(c.cand), *sentence(c.ref)), c.distance)
        << c.cand << " / " << c.ref;
  }
}

TEST_F(WerTest, LongSentencesDoNotWrap) {
  std::string cand;
  for (int i = 0; i < 70000; ++i) cand += "a ";
  EXPECT_EQ(WER::computeDistance(*sentence(cand), *sentence("b a")), 69999);
  EXPECT_EQ(WER::computeDistance(*sentence("b a"), *sentence(cand)), 69999);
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
