/*
 * Checks the suggestion made for a mistyped option name. editDistance counts insertions,
 * deletions, substitutions and swaps of neighbouring letters, and nearestName picks the closest of
 * the known names, or gives an empty text when none is near enough.
 */
#include "util/nameSuggestion.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

using namespace quorvan;

TEST(EditDistance, CountsEachKindOfEditOnce) {
  struct Case {
    std::string_view a, b;
    size_t edits;
  };
  // A swap costs one edit, not two: "abcd" becomes "badc" by swapping ab and cd, 2 edits, where
  // single-letter edits alone would need 3.
  const Case cases[] = {
      {"", "", 0},
      {"", "abc", 3},
      {"abc", "", 3},
      {"seed", "seed", 0},
      {"paired-as", "paired-ar", 1},  // substitution
      {"seed", "sed", 1},
      {"sed", "seed", 1},
      {"sede", "seed", 1},  // swap
      {"abcd", "badc", 2},
      {"conf", "cl", 3},
      {"kitten", "sitting", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(editDistance(c.a, c.b), c.edits) << c.a << " " << c.b;
}

TEST(NearestName, SuggestsTheClosestNearMissOnly) {
  const std::vector<std::string_view> names = {"-c",          "-s",          "-conf",
                                               "--paired-bs", "--paired-ar", "--seed",
                                               "--threads",   "--tokenizer", "--bleu"};
  struct Case {
    std::string_view word;
    std::string_view suggestion;
  };
  // The tie in the first case is settled by the common beginning: "--paired-as" shares 10
  // characters with "--paired-ar" but 9 with "--paired-bs".
  const Case cases[] = {
      {"--paired-as", "--paired-ar"},  // one edit from both: the longer shared beginning
      {"--paired-arr", "--paired-ar"},
      {"--thraeds", "--threads"},
      {"-seed", "--seed"},
      {"--tokeniser", "--tokenizer"},
      {"-cnf", "-conf"},
      {"-x", ""},  // one edit from -c and -s, but they are a single letter
      {"--verbose-output", ""},
      {"--bogus", ""},  // three edits from --bleu
      {"candidate.txt", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(nearestName(c.word, names), c.suggestion) << c.word;
}
