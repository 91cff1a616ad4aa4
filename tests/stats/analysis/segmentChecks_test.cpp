/*
 * Runs the segment checker over one small corpus built so that different segments trigger
 * different findings, then tests the script comparison alone on word lists. Findings come back as
 * lists of segment indices counted from 0, so segment 4 of the notes below is index 3.
 */
#include "stats/analysis/segmentChecks.h"

#include <gtest/gtest.h>

#include "stats/analysis/analysisFixture.h"

namespace quorvan {
namespace {

TEST(SegmentChecks, EachFindingWithItsSegments) {
  const std::vector<const char*> references = {"a b",   "c d",     "e f", "g h i j",
                                               "k l m", "mir dom", "n o"};
  const std::vector<const char*> candidate = {"",         // empty
                                              "src two",  // the source's words
                                              "g h i j",  // the reference of segment 4
                                              "g",        // 4 reference words to 1: beyond 3
                                              "k",        // 3 to 1: not beyond
                                              "мир дом",  // Cyrillic against Latin
                                              "n o"};
  SmallCorpus small({candidate}, references);
  std::vector<std::span<const SimpleWord>> source;
  for (const char* line : {"x", "src two", "y", "z", "w", "v", "n o"}) {
    // A span only views the words, so the sentence blocks must stay alive until the check has run.
    source.push_back(small.words.sentence(line)->words);
  }
  const SegmentChecks checks = SegmentChecker(small.corpus, &source).check(0);
  // The empty candidate is reported here alone: index 0 is absent from the length ratio list
  // below, though its reference has two words.
  EXPECT_EQ(checks.empty, std::vector<unsigned>{0});
  // The last candidate is its own reference and its source: only the source counts.
  EXPECT_EQ(checks.sameAsSource, (std::vector<unsigned>{1, 6}));
  EXPECT_EQ(checks.sameAsOtherReference, std::vector<unsigned>{2});
  EXPECT_EQ(checks.lengthRatio, std::vector<unsigned>{3});
  EXPECT_EQ(checks.otherScript, std::vector<unsigned>{5});
  // Without a source the comparison is skipped, so indices 1 and 6 are no longer listed.
  EXPECT_TRUE(SegmentChecker(small.corpus, nullptr).check(0).sameAsSource.empty());
}

TEST(SegmentChecks, ScriptsCountLettersOnly) {
  Words words;
  struct Case {
    const char* candidate;
    const char* reference;
    bool other;
  };
  // Numbers and punctuation do not dilute the result: "мир 2024 !!" still counts as Cyrillic. The
  // last two rows show that the script is judged against the reference, not against Latin.
  const Case cases[] = {
      {"мир", "peace", true},           {"мир 2024 !!", "peace", true},
      {"peace мир", "peace", false},                                  // half is not most
      {"мир мир peace", "peace", true}, {"123 ...", "peace", false},  // no letters
      {"שלום", "שלום עולם", false},     {"peace", "שלום עולם", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mostlyOtherScript(words.words(c.candidate), words.words(c.reference)), c.other)
        << c.candidate;
  }
}

}  // namespace
}  // namespace quorvan
