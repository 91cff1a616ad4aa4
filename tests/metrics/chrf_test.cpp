#include "metrics/chrf.h"

#include <gtest/gtest.h>

#include "metrics/metricHarness.h"

namespace quorvan {

namespace {

TEST(ChrFTest, SettingsAndNames) {
  struct Case {
    const char* text;
    const char32_t* name;  // null: refused
    int charOrder = 0, wordOrder = 0, beta = 0;
  };
  const Case cases[] = {
      {"6,0,2", U"chrF2", 6, 0, 2},
      {"6,2,2", U"chrF2++", 6, 2, 2},
      {"6,0,3", U"chrF3", 6, 0, 3},
      {"6,1,2", U"chrF2+1", 6, 1, 2},
      {"4,0,2", U"chrF2_c4", 4, 0, 2},
      {"0,2,1", U"chrF1++_c0", 0, 2, 1},
      {"6", U"chrF2", 6, 0, 2},
      {"6,2", U"chrF2++", 6, 2, 2},
      {"100,100,0", U"chrF0+100_c100", 100, 100, 0},
      {"0,0,2", nullptr},
      {"", U"chrF2", 6, 0, 2},
      {"6,", nullptr},
      {"6,,2", nullptr},
      {"6,0,2,1", nullptr},
      {"a", nullptr},
      {"101", nullptr},
      {"6,0,2.5", nullptr},
      {"6, 0", nullptr},
      {"4294967302", nullptr},
  };
  for (const Case& c : cases) {
    if (c.name == nullptr) {
      EXPECT_THROW(ChrF{c.text}, const char*) << c.text;
      continue;
    }
    ChrF chrf(c.text);
    EXPECT_EQ(chrf.getName(), c.name) << c.text;
    EXPECT_EQ(chrf.getCharOrder(), c.charOrder) << c.text;
    EXPECT_EQ(chrf.getWordOrder(), c.wordOrder) << c.text;
    EXPECT_EQ(chrf.getBeta(), c.beta) << c.text;
  }
}

TEST(ChrFTest, ScoreFormula) {
  ChrF chrf("2,0,2");
  auto score = [&](std::vector<double> sums) { return chrf.score(sums.data()); };
  EXPECT_DOUBLE_EQ(score({2, 2, 2, 1, 1, 1}), 1.0);
  // P = (1 + 0) / 2, R = (1 + 0) / 2.
  EXPECT_DOUBLE_EQ(score({2, 2, 2, 1, 1, 0}), 0.5);
  // Only the first order has both counts: P = 1/2, R = 1; F2 = 5 PR / (4P + R).
  EXPECT_DOUBLE_EQ(score({2, 1, 1, 1, 0, 0}), 2.5 / 3);
  EXPECT_DOUBLE_EQ(score({0, 3, 0, 0, 2, 0}), 0.0);
  EXPECT_DOUBLE_EQ(score({0, 0, 0, 0, 0, 0}), 0.0);
  EXPECT_DOUBLE_EQ(score({3, 3, 0, 2, 2, 0}), 0.0);
  ChrF f1("1,0,1");
  std::vector<double> sums = {2, 4, 2};
  EXPECT_DOUBLE_EQ(f1.score(sums.data()), 2.0 / 3);
  EXPECT_EQ(f1.details(sums.data()), (Details{{"precision", 1.0}, {"recall", 0.5}}));
}

struct StatsCase {
  const char* settings;
  bool keepWhiteSpace;
  const char* cand;
  std::vector<const char*> refs;
  std::vector<double> stats;  // per order: candidate n-grams, reference n-grams, matches
};

TEST(ChrFTest, SegmentStatistics) {
  const StatsCase cases[] = {
      {"2,0,2", false, "ab", {"ab"}, {2, 2, 2, 1, 1, 1}},
      {"2,0,2", false, "ab", {"ba"}, {2, 2, 2, 1, 1, 0}},
      // Repeated n-grams are clipped to the reference's count.
      {"2,0,2", false, "aaa", {"aa"}, {3, 2, 2, 2, 1, 1}},
      {"2,0,2", false, "ab", {"aaab"}, {2, 4, 2, 1, 3, 1}},
      // White space is removed, every kind of it, before the n-grams are formed.
      {"2,0,2", false, "a b", {"ab"}, {2, 2, 2, 1, 1, 1}},
      {"2,0,2", false, "a\u00A0b\u3000", {" a\tb"}, {2, 2, 2, 1, 1, 1}},
      // Kept, it is a character, but not at the end.
      {"2,0,2", true, "a b", {"ab"}, {3, 2, 2, 2, 1, 0}},
      {"2,0,2", true, "ab \u00A0", {"ab"}, {2, 2, 2, 1, 1, 1}},
      {"2,0,2", true, " ab", {"ab"}, {3, 2, 2, 2, 1, 1}},
      // Characters are code points: é precomposed is not e and a combining accent.
      {"1,0,2", false, "\u00E9", {"e\u0301"}, {1, 2, 0}},
      // An order in which the reference has no n-gram counts nothing, not even the candidate's
      // n-grams.
      {"2,0,2", false, "abc", {"a"}, {3, 1, 1, 0, 0, 0}},
      {"2,0,2", false, "abc", {""}, {0, 0, 0, 0, 0, 0}},
      {"2,0,2", false, "", {"abc"}, {0, 3, 0, 0, 2, 0}},
      {"2,0,2", false, "", {""}, {0, 0, 0, 0, 0, 0}},
      // The candidate is longer than the largest order.
      {"3,0,2", false, "ab", {"abc"}, {2, 3, 2, 1, 2, 1, 0, 1, 0}},
      // Word n-grams follow the character orders.
      {"1,2,2", false, "the cat", {"cat the"}, {6, 6, 6, 2, 2, 2, 1, 1, 0}},
      {"0,2,2", false, "a b a", {"a b"}, {3, 2, 2, 2, 1, 1}},
      // One punctuation mark is split off each word, the last character first.
      {"1,1,2", false, "hello.", {"hello ."}, {6, 6, 6, 2, 2, 2}},
      {"1,1,2", false, "(hi) \"x", {"( hi ) \" x"}, {6, 6, 6, 4, 5, 3}},
      {"1,1,2", false, "'s ?", {"' s ?"}, {3, 3, 3, 3, 3, 3}},
      {"1,1,2", false, "--", {"- -"}, {2, 2, 2, 2, 2, 2}},
      {"1,1,2", false, "a.b", {"a . b"}, {3, 3, 3, 1, 3, 0}},
      {"1,1,2", false, "«a»", {"« a »"}, {3, 3, 3, 1, 3, 0}},
      // The best reference gives the counts; "" scores nothing.
      {"2,0,2", false, "ab", {"", "ba", "ab"}, {2, 2, 2, 1, 1, 1}},
      {"2,0,2", false, "ab", {"a", "ba"}, {2, 1, 1, 0, 0, 0}},
      // Equal scores (F1 = 2/3 both): the first reference wins.
      {"1,0,1", false, "ab", {"a", "abcd"}, {2, 1, 1}},
      {"1,0,1", false, "ab", {"abcd", "a"}, {2, 4, 2}},
  };
  for (const StatsCase& c : cases) {
    MetricRun run({{c.cand, c.refs}});
    ChrF& chrf = run.add<ChrF>(c.settings);
    chrf.setKeepWhiteSpace(c.keepWhiteSpace);
    run.run();
    const double* stats = run.statistics(chrf, 0);
    EXPECT_EQ(std::vector<double>(stats, stats + chrf.statisticsSize()), c.stats)
        << c.settings << " '" << c.cand << "' vs '" << c.refs.front() << "'";
  }
}

TEST(ChrFTest, CorpusSumsCountsBeforeTheScore) {
  MetricRun run({{"ab", {"ab"}}, {"xyz", {""}}, {"ab", {"ba"}}});
  ChrF& chrf = run.add<ChrF>("2,0,2");
  run.run();
  // Orders: (2+0+2, 2+0+2, 2+0+2) and (1+0+1, 1+0+1, 1+0+0): P = R = (1 + 1/2) / 2.
  EXPECT_DOUBLE_EQ(run.total(chrf), 0.75);
  EXPECT_DOUBLE_EQ(run.segmentScore(chrf, 0), 1.0);
  EXPECT_DOUBLE_EQ(run.segmentScore(chrf, 1), 0.0);
  EXPECT_DOUBLE_EQ(run.segmentScore(chrf, 2), 0.5);
  EXPECT_DOUBLE_EQ(run.sample(chrf, {0, 0, 2}), 0.5);
  EXPECT_DOUBLE_EQ(run.sample(chrf, {3, 5, 0}), 1.0);
}

// The references of a segment are numbered once and reused for the next candidate; a segment with
// other references must not see the old numbers.
TEST(ChrFTest, ReusedReferencesGiveTheSameCounts) {
  MetricRun run({{"abcabc", {"cab"}}, {"cab", {"abcabc"}}, {"abcabc", {"cab"}}});
  ChrF& chrf = run.add<ChrF>("6,2,2");
  run.run();
  const size_t width = chrf.statisticsSize();
  const double* first = run.statistics(chrf, 0);
  const double* third = run.statistics(chrf, 2);
  EXPECT_EQ(std::vector<double>(first, first + width), std::vector<double>(third, third + width));
  const double* second = run.statistics(chrf, 1);
  EXPECT_EQ(second[0], 3);  // cab: 3 characters
  EXPECT_EQ(second[1], 6);
  EXPECT_EQ(second[2], 3);
}

// A thread reuses the references it numbered last while the segment stays, and gives back the
// tables of a long one after it: in whatever order the segments come, each counts as it does
// on a fresh thread. Repeated words and a long reference of many distinct n-grams make the tables
// grow well beyond what a thread keeps.
TEST(ChrFTest, ReusedBuffersGiveTheCountsOfAFreshThread) {
  Words words;
  std::vector<
      std::pair<const SentenceBlock<SimpleWord>*, std::vector<const SentenceBlock<SimpleWord>*>>>
      segments;
  std::string longReference;
  for (int k = 0; k < 30000; ++k) longReference += "w" + std::to_string(k * 7919 % 30011) + " ";
  const std::vector<std::pair<std::string, std::vector<std::string>>> texts = {
      {"the cat sat", {"the cat sat on the mat", "a cat"}},
      {"abab abab", {"abab", "baba abab ab"}},
      {"w1 w2 w3 w4", {longReference}},
      {"", {"x y"}},
      {"x y z", {""}},
      {longReference.substr(0, 5000), {"w1 w7919"}},
  };
  for (const auto& [cand, refs] : texts) {
    std::vector<const SentenceBlock<SimpleWord>*> refSentences;
    for (const std::string& ref : refs) refSentences.push_back(words.sentence(ref));
    segments.emplace_back(words.sentence(cand), refSentences);
  }
  ChrF chrf("6,2,2");
  const size_t width = chrf.statisticsSize();
  auto statistics = [&](ChrFScratch& scratch, size_t i) {
    SegmentInput input;
    input.cand = segments[i].first;
    const vectSb refs(segments[i].second);
    input.refs = &refs;
    std::vector<double> stats(width);
    chrf.computeStatistics(input, &scratch, stats.data());
    return stats;
  };
  std::vector<std::vector<double>> alone;
  for (size_t i = 0; i < segments.size(); ++i) {
    ChrFScratch fresh;
    alone.push_back(statistics(fresh, i));
  }
  // Segment after segment with three systems each, then system after system.
  ChrFScratch scratch;
  for (size_t i = 0; i < segments.size(); ++i) {
    for (int system = 0; system < 3; ++system) {
      EXPECT_EQ(statistics(scratch, i), alone[i]) << "segment " << i << ", system " << system;
    }
  }
  for (int system = 0; system < 2; ++system) {
    for (size_t i = 0; i < segments.size(); ++i) {
      EXPECT_EQ(statistics(scratch, i), alone[i]) << "system " << system << ", segment " << i;
    }
  }
}

}  // namespace

}  // namespace quorvan
