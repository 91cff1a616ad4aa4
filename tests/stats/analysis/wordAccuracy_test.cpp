#include "stats/analysis/wordAccuracy.h"

#include <gtest/gtest.h>

#include "stats/analysis/analysisFixture.h"
#include "stats/analysis/bucketing.h"
#include "stats/analysis/wordMatching.h"

namespace quorvan {
namespace {

size_t bucket(const char* label) {
  const Bucketing buckets = frequencyBucketing();
  return static_cast<size_t>(std::find(buckets.labels.begin(), buckets.labels.end(), label) -
                             buckets.labels.begin());
}

TEST(OccurrenceMatcher, TheKthCandidateOccurrenceMatchesTheKthReferenceOne) {
  Words words;
  OccurrenceMatcher matcher;
  matcher.setReference(words.words("a b a"));
  const std::vector<unsigned char> expected = {1, 1, 1, 0, 0, 0};
  EXPECT_EQ(matcher.match(words.words("b a a a b c")), expected);
}

// Segment 1: reference "a a b c", candidate "a b b d"; segment 2: "a e" and "e a a".
// Frequencies in the references: a 3, b c e 1, d 0.
TEST(WordAccuracy, CountsEachSideInItsWordsBucket) {
  SmallCorpus small({{"a b b d", "e a a"}}, {"a a b c", "a e"});
  const std::vector<WordAccuracyCounts> counts =
      wordAccuracy(small.corpus, 0, referenceFrequencies(small.corpus));
  const WordAccuracyCounts& once = counts[bucket("1")];
  EXPECT_EQ(once.referenceWords, 3);  // b c e
  EXPECT_EQ(once.candidateWords, 3);  // b b e
  EXPECT_EQ(once.matched, 2);         // the first b, e
  const WordAccuracyCounts& thrice = counts[bucket("3")];
  EXPECT_EQ(thrice.referenceWords, 3);
  EXPECT_EQ(thrice.candidateWords, 3);
  EXPECT_EQ(thrice.matched, 2);  // one a in each segment
  // d never occurs in a reference: its precision bucket is <1, where nothing matches.
  const WordAccuracyCounts& unseen = counts[bucket("<1")];
  EXPECT_EQ(unseen.referenceWords, 0);
  EXPECT_EQ(unseen.candidateWords, 1);
  EXPECT_EQ(unseen.matched, 0);
  EXPECT_EQ(unseen.recall(), 0);
  EXPECT_EQ(unseen.precision(), 0);
  EXPECT_EQ(unseen.fMeasure(), 0);
  EXPECT_DOUBLE_EQ(once.recall(), 2.0 / 3);
  EXPECT_DOUBLE_EQ(once.fMeasure(), 2.0 / 3);
}

// With counts from elsewhere a matched word may have frequency 0: both of its sides count
// in <1, and a word of the list lands where its listed count says.
TEST(WordAccuracy, FrequenciesFromElsewhere) {
  SmallCorpus small({{"a b x"}}, {"a b c"});
  WordFrequencies listed;
  listed.add(small.word("a"), 1000);
  listed.add(small.word("c"), 7);
  const std::vector<WordAccuracyCounts> counts = wordAccuracy(small.corpus, 0, listed);
  EXPECT_EQ(counts[bucket(">=1000")].matched, 1);
  EXPECT_EQ(counts[bucket("[5,10)")].referenceWords, 1);
  EXPECT_EQ(counts[bucket("[5,10)")].matched, 0);
  const WordAccuracyCounts& unseen = counts[bucket("<1")];
  EXPECT_EQ(unseen.referenceWords, 1);  // b
  EXPECT_EQ(unseen.candidateWords, 2);  // b x
  EXPECT_EQ(unseen.matched, 1);
  EXPECT_DOUBLE_EQ(unseen.fMeasure(), 2 * 0.5 * 1 / 1.5);
}

}  // namespace
}  // namespace quorvan
