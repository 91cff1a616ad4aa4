/*
 * Tests the Snowball stemmer by itself, then as the source of lemmas for METEOR. The second test
 * converts a candidate and a reference through one StemmedLemmas, so both draw on the same word
 * records, and scores them as a corpus of one segment. Without libstemmer both tests are skipped,
 * but the first still checks that constructing a stemmer is refused.
 */
#include "text/snowballStemmer.h"

#include <gtest/gtest.h>

#include "input/stemmedLemmas.h"
#include "metrics/meteor.h"
#include "metrics/metricHarness.h"
#include "util/diagnostics.h"

namespace quorvan {

namespace {

TEST(SnowballStemmerTest, StemsAndLanguages) {
  if (!SnowballStemmer::available()) {
    EXPECT_THROW(SnowballStemmer("english"), Refusal);
    GTEST_SKIP() << "built without libstemmer";
  }
  struct Case {
    const char* language;
    const char32_t* word;
    const char32_t* stem;
  };
  const Case cases[] = {
      {"english", U"running", U"run"},
      {"english", U"cats", U"cat"},
      {"english", U"generously", U"generous"},
      {"german", U"häuser", U"haus"},
      {"english", U"", U""},
  };
  // One buffer serves all cases, and the empty word comes last: stem must overwrite the "haus"
  // left from the case before.
  string_T out;
  for (const Case& c : cases) {
    SnowballStemmer stemmer(c.language);
    stemmer.stem(c.word, out);
    EXPECT_EQ(out, c.stem) << c.language;
  }
  try {
    SnowballStemmer stemmer("klingon");
    FAIL() << "an unknown language accepted";
  } catch (const Refusal& refusal) {
    // Only the start of the message is compared, so the list of known languages may vary.
    EXPECT_TRUE(
        refusal.lines().starts_with("ERROR: No Snowball stemmer for the language "
                                    "'klingon'; known: "))
        << refusal.lines();
  }
}

// A stem match counts in METEOR's second pass: "cats" meets "cat" once both are stemmed.
TEST(SnowballStemmerTest, MeteorMatchesStems) {
  if (!SnowballStemmer::available()) GTEST_SKIP() << "built without libstemmer";
  Words words;
  WordRecords records;
  SnowballStemmer stemmer("english");
  StemmedLemmas lemmas(stemmer, words.storage(), records);
  TranslationSimpleWords cand(U"sys");
  cand.addSentence(words.words("the cats sat"));
  TranslationSimpleWords ref(U"ref");
  ref.addSentence(words.words("the cat sat"));
  const auto stemmedCand = lemmas.convert(cand);
  const auto stemmedRef = lemmas.convert(ref);
  ASSERT_EQ(stemmedCand->sentences.size(), 1u);
  // The record keeps the word as written beside its stem, so exact and stem matches can both be
  // told from it.
  const MeteorWord* cats = stemmedCand->sentences[0].words[1];
  EXPECT_EQ(*cats->word, U"cats");
  EXPECT_EQ(*cats->lemma, U"cat");
  // One record per distinct word.
  EXPECT_EQ(stemmedCand->sentences[0].words[0], stemmedRef->sentences[0].words[0]);

  Corpus corpus;
  corpus.meteorCandidates.add({&stemmedCand->sentences[0]});
  corpus.meteorReferences.add({&stemmedRef->sentences[0]});
  Meteor meteor("");
  TestResources resources(words.storage());
  meteor.prepare(corpus, resources);
  auto scratch = meteor.newScratch();
  SegmentInput segment;
  segment.meteorCand = &stemmedCand->sentences[0];
  // Needs a name of its own because the segment holds only its address, which must stay valid
  // through computeStatistics.
  const vectSbMeteor refs = corpus.meteorReferences[0];
  segment.meteorRefs = &refs;
  std::vector<double> stats(meteor.statisticsSize());
  // "the" and "sat" match as written and "cats" meets "cat" by its stem. All three stand in the
  // same order on both sides without a gap, hence a single chunk.
  meteor.computeStatistics(segment, scratch.get(), stats.data());
  // Three aligned words in one chunk.
  EXPECT_EQ(stats[0], 3);
  EXPECT_EQ(stats[1], 1);
  // Comes after the scoring: the stem match above came from the lemmas in the records, and this
  // call is checked only for what it adds to the signature.
  meteor.useStems("english");
  EXPECT_TRUE(meteor.signatureField().ends_with(",stem:snowball-english"))
      << meteor.signatureField();
}

}  // namespace

}  // namespace quorvan
