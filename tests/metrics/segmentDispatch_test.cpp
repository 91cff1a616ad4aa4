/*
 * Checks how a candidate's n-grams are counted against its references, and which reference is
 * chosen for word matches and for distance. Small cases give the expected numbers by hand, random
 * segments are compared with a slow recount through ngramOf() and occurrences(), and very long
 * ones force the table to grow. The parallel vectors of patterns and counts share one index,
 * ordered by n-gram length and then by first occurrence in the candidate.
 */
#include "metrics/segmentDispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "metrics/metricHarness.h"

namespace quorvan {

namespace {

// Keeps the word storage beside the dispatch, so the sentences made for a count live as long as
// the results read from it.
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
  // "a" occurs three times in the candidate and twice in the first reference, so it clips to 2;
  // the second reference's "a" is not added to that. "b" is held twice by the second reference but
  // once by the candidate, so it clips to 1. "c" and "b b" are not in the candidate and get no
  // entry.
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
  // Expected values are the clipped matches and their reference's length, then the distance and
  // its reference's length. The distance is the longer side's length minus the clipped matches:
  // for "a b c d" against "a x" it is 4 - 1 = 3.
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

// Against brute force on random sentences over three words, where n-grams repeat and overlap
// heavily. One object serves every segment as in a run: the same references several times
// in a row, then others, and sometimes the same words in fresh sentences.
TEST(SegmentDispatch, MatchesBruteForceOnRandomSegments) {
  // The fixed seed gives the same segments in every run, so a failing trial number can be
  // reproduced.
  std::mt19937 random(7);
  Words words;
  const char* const alphabet[] = {"a", "b", "c"};
  auto sentence = [&](size_t maxLength) {
    std::string text;
    // k counts the words still to come, so the last one gets no blank after it. A draw of 0 gives
    // an empty sentence, which covers empty candidates and references.
    for (size_t k = random() % (maxLength + 1); k > 0; --k) {
      text += std::string(alphabet[random() % 3]) + (k > 1 ? " " : "");
    }
    return text;
  };
  SegmentDispatch dispatch;
  std::vector<const SentenceBlock<SimpleWord>*> refs;
  std::vector<std::string> refTexts;
  int maxLength = 1;
  for (int trial = 0; trial < 400; ++trial) {
    if (trial % 3 == 0) {
      refTexts.assign(1 + random() % 3, "");
      for (std::string& text : refTexts) text = sentence(12);
      maxLength = 1 + static_cast<int>(random() % 4);
    }
    // Trials go in threes: 0 draws new texts, 1 passes the very same sentence objects again, and 2
    // builds new sentences from the old texts. Results kept from an earlier call must therefore
    // fit both the same pointers and equal words at other addresses.
    if (trial % 3 != 1) {
      refs.clear();
      for (const std::string& text : refTexts) refs.push_back(words.sentence(text));
    }
    const SentenceBlock<SimpleWord>& cand = *words.sentence(sentence(10));
    dispatch.count(cand, vectSb(refs), maxLength);

    // Every distinct n-gram that some reference holds, by length, then by first occurrence.
    std::map<std::vector<SimpleWord>, size_t> expected;
    std::vector<std::vector<SimpleWord>> order;
    for (size_t n = 1; n <= static_cast<size_t>(maxLength); ++n) {
      for (size_t p = 0; p + n <= cand.words.size(); ++p) {
        const std::vector<SimpleWord> ngram = ngramOf(cand.words, p, n);
        const bool held = std::any_of(refs.begin(), refs.end(), [&](const auto* ref) {
          return occurrences(ref->words, ngram) > 0;
        });
        // emplace() refuses an n-gram seen before, so a repeat keeps its first place. The mapped
        // value is the n-gram's index in order, which the prefix check below reads.
        if (held && expected.emplace(ngram, order.size()).second) order.push_back(ngram);
      }
    }
    const auto& patterns = dispatch.getPatterns();
    ASSERT_EQ(patterns.size(), order.size()) << "trial " << trial;
    UnigramMatches best;
    for (size_t k = 0; k < patterns.size(); ++k) {
      const std::vector<SimpleWord> ngram =
          ngramOf(cand.words, patterns[k].start, patterns[k].length);
      ASSERT_EQ(ngram, order[k]) << "trial " << trial;
      EXPECT_EQ(patterns[k].word, ngram.back());
      // The prefix is the index of the n-gram without its last word, or -1 for a single word. at()
      // finds it because a reference holding the n-gram also holds its prefix, and shorter n-grams
      // were entered first. With the patterns a, b, "a a", "a b", the prefix of "a b" is 0.
      const int prefix = ngram.size() == 1
                             ? -1
                             : static_cast<int>(expected.at(ngramOf(ngram, 0, ngram.size() - 1)));
      EXPECT_EQ(patterns[k].prefix, prefix);
      int largest = 0;
      for (const auto* ref : refs) largest = std::max(largest, occurrences(ref->words, ngram));
      EXPECT_EQ(dispatch.getCandPatternCount()[k], occurrences(cand.words, ngram));
      EXPECT_EQ(dispatch.getRefPatternCount()[k], largest);
      EXPECT_EQ(dispatch.getClipCount()[k], std::min(largest, occurrences(cand.words, ngram)));
    }
    // The unigram matches of each reference, chosen as the header says.
    for (const auto* ref : refs) {
      int clipped = 0;
      // Single words come first in order, so the loop can stop at the first longer n-gram.
      for (size_t k = 0; k < order.size() && order[k].size() == 1; ++k) {
        clipped += std::min(occurrences(cand.words, order[k]), occurrences(ref->words, order[k]));
      }
      const int refLength = static_cast<int>(ref->words.size());
      const int candLength = static_cast<int>(cand.words.size());
      // More matches win; on a tie the shorter reference does.
      if (clipped > best.clipCount ||
          (clipped == best.clipCount && refLength < best.clipRefLength)) {
        best.clipCount = clipped;
        best.clipRefLength = refLength;
      }
      const int distance = std::max(std::abs(candLength - clipped), std::abs(refLength - clipped));
      // Here a tie goes to the longer reference, the reverse of the rule for matches. With a
      // candidate of 4 words, references of 2 and 6 words with 2 and 4 matches are both at
      // distance 2, and length 6 is kept.
      if (best.distCount == -1 || distance < best.distCount ||
          (distance == best.distCount && refLength > best.distRefLength)) {
        best.distCount = distance;
        best.distRefLength = refLength;
      }
    }
    const UnigramMatches& got = dispatch.getUnigramMatches();
    EXPECT_EQ(got.clipCount, best.clipCount) << "trial " << trial;
    EXPECT_EQ(got.clipRefLength, best.clipRefLength) << "trial " << trial;
    EXPECT_EQ(got.distCount, best.distCount) << "trial " << trial;
    EXPECT_EQ(got.distRefLength, best.distRefLength) << "trial " << trial;
  }
}

// Segments with more n-grams than the table is first sized for: it grows while the
// references' n-grams are entered, whether they are distinct or repeat.
TEST(SegmentDispatch, LongSegmentsGrowTheTable) {
  std::string distinct;
  for (int k = 0; k < 30000; ++k) distinct += "w" + std::to_string(k) + " ";
  std::string repeated;
  for (int k = 0; k < 40000; ++k) repeated += "a b ";
  struct Case {
    const std::string& text;
    int words;
    size_t patterns;
    int firstCount;
  };
  // In 30000 distinct words every window is a new n-gram, one fewer for each added word of length.
  // The alternating text has only two n-grams of each length, one starting with "a" and one with
  // "b", so 8 in all.
  const Case cases[] = {{distinct, 30000, 30000 + 29999 + 29998 + 29997, 1},
                        {repeated, 80000, 2 + 2 + 2 + 2, 40000}};
  for (const Case& c : cases) {
    Dispatch d;
    // The text is its own reference, so nothing is clipped and the distance is 0.
    d.count(c.text.c_str(), {c.text.c_str()}, 4);
    ASSERT_EQ(d.dispatch.getPatterns().size(), c.patterns) << c.words;
    EXPECT_EQ(d.dispatch.getRefPatternCount()[0], c.firstCount);
    EXPECT_EQ(d.dispatch.getClipCount(), d.dispatch.getCandPatternCount());
    const UnigramMatches& got = d.dispatch.getUnigramMatches();
    EXPECT_EQ(got.clipCount, c.words);
    EXPECT_EQ(got.distCount, 0);
  }
}

TEST(SegmentDispatch, EmptyCandidateHasNoClippedCounts) {
  Dispatch d;
  // Patterns come from the candidate, so the reference's n-grams alone leave the lists empty.
  d.count("", {"a b"}, 4);
  EXPECT_TRUE(d.dispatch.getPatterns().empty());
  EXPECT_TRUE(d.dispatch.getClipCount().empty());
}

}  // namespace

}  // namespace quorvan
