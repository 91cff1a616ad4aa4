#include "metrics/segmentDispatch.h"

#include <gtest/gtest.h>

#include "metrics/metricHarness.h"

namespace quorvan {

namespace {

struct Dispatch {
  Words words;
  SegmentDispatch dispatch;

  void count(const char* cand, const std::vector<const char*>& refs, int maxNgramLength) {
    std::vector<const SentenceBlock<SimpleWord>*> refSent;
    for (const char* ref : refs) refSent.push_back(words.sentence(ref));
    dispatch.count(*words.sentence(cand), vectSb(refSent), maxNgramLength);
  }
};

TEST(SegmentDispatch, ClipsByTheLargestCountInAnyOneReference) {
  Dispatch d;
  d.count("a a a b", {"a a", "a b b", "c"}, 2);
  // a, b, then a a, a b.
  EXPECT_EQ(d.dispatch.getCandPatternCount(), (std::vector<int>{3, 1, 2, 1}));
  EXPECT_EQ(d.dispatch.getRefPatternCount(), (std::vector<int>{2, 2, 1, 1}));
  EXPECT_EQ(d.dispatch.getClipCount(), (std::vector<int>{2, 1, 1, 1}));
}

TEST(SegmentDispatch, ChoosesTheReferencesForMatchingAndForDistance) {
  struct Case {
    const char* cand;
    std::vector<const char*> refs;
    int maxNgramLength;
    UnigramMatches expected;
  };
  const Case cases[] = {
      {"a b c", {"a b d", "a x"}, 1, {2, 3, 1, 3}},
      {"a a", {"a"}, 1, {1, 1, 1, 1}},
      // Longer patterns do not count as word matches.
      {"a b c", {"a b d", "a x"}, 4, {2, 3, 1, 3}},
      // Equal matches: the shorter reference, even when it comes second.
      {"a b", {"a x y", "a z"}, 1, {1, 2, 1, 2}},
      // Equal distances: the longer reference.
      {"a b c d", {"a b", "a b c d e f"}, 1, {4, 6, 2, 6}},
      // Matching and distance choose different references.
      {"a b c d", {"a b c d e f g h", "a x"}, 1, {4, 8, 3, 2}},
      {"", {"a b c", "d e"}, 2, {0, 2, 2, 2}},
      {"a b", {"a b"}, 2, {2, 2, 0, 2}},
  };
  for (const Case& c : cases) {
    Dispatch d;
    d.count(c.cand, c.refs, c.maxNgramLength);
    const UnigramMatches& got = d.dispatch.getUnigramMatches();
    EXPECT_EQ(got.clipCount, c.expected.clipCount) << c.cand;
    EXPECT_EQ(got.clipRefLength, c.expected.clipRefLength) << c.cand;
    EXPECT_EQ(got.distCount, c.expected.distCount) << c.cand;
    EXPECT_EQ(got.distRefLength, c.expected.distRefLength) << c.cand;
  }
}

TEST(SegmentDispatch, EmptyCandidateHasNoClippedCounts) {
  Dispatch d;
  d.count("", {"a b"}, 4);
  EXPECT_TRUE(d.dispatch.getPatterns().empty());
  EXPECT_TRUE(d.dispatch.getClipCount().empty());
}

}  // namespace

}  // namespace quorvan
