#include "metrics/bleu.h"

#include <gtest/gtest.h>

#include <cmath>

#include "metrics/ngramHarness.h"
#include "quorvan.h"

namespace {

using BleuTest = RunStateTest;

TEST_F(BleuTest, NgramListSyntax) {
  struct Case {
    const char* text;
    std::vector<int> orders;  // empty: refused
  };
  const Case cases[] = {
      {"1-4", {1, 2, 3, 4}}, {"1,3-4", {1, 3, 4}},     {"4,1-2,2", {1, 2, 4}},
      {"3-3", {3}},          {"1-4,", {1, 2, 3, 4}},   {"007", {7}},
      {"100", {100}},        {"0", {}},                {"2-1", {}},
      {"1-", {}},            {"-2", {}},               {"a", {}},
      {"1,,2", {}},          {",1", {}},               {",", {}},
      {"1, 2", {}},          {"1-2-3", {}},            {"", {}},
      {"101", {}},           {"1-101", {}},            {"1-2000000000", {}},
      {"4294967297", {}},    {"1-4294967297", {}},
  };
  for (const Case& c : cases) {
    NgramMetric::globalMaxNgramLength = 2;
    if (c.orders.empty()) {
      EXPECT_THROW(Bleu{c.text}, const char*) << c.text;
      EXPECT_EQ(NgramMetric::globalMaxNgramLength, 2) << c.text;
    } else {
      Bleu bleu(c.text);
      EXPECT_EQ(bleu.getNgrams(), c.orders) << c.text;
      EXPECT_EQ(bleu.getMaxNgramLength(), c.orders.back()) << c.text;
      EXPECT_EQ(NgramMetric::globalMaxNgramLength, std::max(2, c.orders.back())) << c.text;
    }
  }
}

TEST_F(BleuTest, NameCarriesAnyListButTheDefault) {
  EXPECT_EQ(Bleu("1-4").getName(), U"BLEU");
  EXPECT_EQ(Bleu("1,2,3,4").getName(), U"BLEU_1,2,3,4");
  EXPECT_EQ(Bleu("1,3").getName(), U"BLEU_1,3");
}

TEST_F(BleuTest, ClosestReferenceLengthPrefersTheShorter) {
  struct Case {
    int cand;
    std::vector<const char*> refs;
    int expected;
  };
  const Case cases[] = {
      {10, {"1 2 3 4 5 6 7 8 9 10 11 12", "1 2 3 4 5 6 7 8"}, 8},
      {10, {"1 2 3 4 5 6 7 8", "1 2 3 4 5 6 7 8 9 10 11 12"}, 8},
      {10, {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15", "1 2 3 4 5 6 7 8 9 10 11 12", "1 2 3 4 5 6 7 8"}, 8},
      {10, {"1 2 3 4 5 6 7 8 9 10 11", "1 2 3 4 5 6 7 8 9 10 11 12"}, 11},
      {2, {"1 2 3", "1 2 3 4 5"}, 3},
      {0, {"1", ""}, 0},
  };
  Words words;
  Bleu bleu("1-4");
  for (const Case& c : cases) {
    vectSb refs;
    for (const char* ref : c.refs) refs.push_back(words.sentence(ref));
    EXPECT_EQ(bleu.getRefCount(c.cand, refs), c.expected) << c.cand << " " << c.refs.front();
  }
}

TEST_F(BleuTest, RatingFormula) {
  Bleu bleu("1-4");
  EXPECT_DOUBLE_EQ(bleu.computeRating(std::vector{3, 2, 1, 0}, std::vector{3, 2, 1, 0}, 3, 3), 1.0);
  // Orders without matches count as precision 1.
  EXPECT_NEAR(bleu.computeRating(std::vector{2, 0, 0, 0}, std::vector{4, 3, 2, 1}, 4, 4), 0.8409,
              5e-5);
  EXPECT_NEAR(bleu.computeRating(std::vector{5, 4, 3, 2}, std::vector{5, 4, 3, 2}, 5, 10),
              std::exp(-1.0), 1e-15);
  EXPECT_EQ(bleu.computeRating(std::vector{0, 0, 0, 0}, std::vector{4, 3, 2, 1}, 4, 4), 0.0);
  EXPECT_EQ(bleu.computeRating(std::vector{0, 0, 0, 0}, std::vector{0, 0, 0, 0}, 0, 4), 0.0);
  EXPECT_EQ(bleu.computeRating(std::vector{1, 0, 0, 0}, std::vector{1, 0, 0, 0}, 1, 0), 0.0);
  // The mean divides by the largest order, not by the number of orders.
  Bleu sparse("1,3");
  EXPECT_DOUBLE_EQ(sparse.computeRating(std::vector{2, 1, 1}, std::vector{4, 3, 2}, 4, 4),
                   std::exp((std::log(0.5) + std::log(0.5)) / 3));
}

// Two segments whose total is not the mean of their ratings.
TEST_F(BleuTest, TotalIsComputedFromSummedCounts) {
  NgramRun run({{"a b c d", {"a b c d"}}, {"x y", {"p q r s t u"}}});
  Quorvan::verbose = 1;
  Bleu& bleu = run.addNgram<Bleu>("1-2");
  run.run();
  // Unigrams 4/6, bigrams 3/4; length 6 against 10.
  const double expected = std::exp((std::log(4.0 / 6) + std::log(3.0 / 4)) / 2) * std::exp(1 - 10.0 / 6);
  EXPECT_DOUBLE_EQ(bleu.getMetricInfo(0).getMTrating(), expected);
  EXPECT_EQ(bleu.getMetricInfo(0).getSegmentMTrating(), 0.0);  // the last segment has no match
}

// A sample that drew the first segment twice and the second never sums it twice.
TEST_F(BleuTest, SamplesWeighSegmentsByTheirDraws) {
  const std::vector<Segment> segments = {{"a b c", {"a b x y"}}, {"a", {"b"}}};
  NgramRun sampled(segments);
  sampled.useSamples(1, {{{0, 2}}, {}});
  Bleu& bleu = sampled.addNgram<Bleu>("1-4");
  sampled.run();
  const double fromSample = bleu.getBootstrapRow(0)[0]->getMTrating();

  NgramRun twice({segments[0], segments[0]});
  Bleu& reference = twice.addNgram<Bleu>("1-4");
  twice.run();
  EXPECT_DOUBLE_EQ(fromSample, reference.getMetricInfo(0).getMTrating());
  EXPECT_GT(fromSample, 0.0);
}

TEST_F(BleuTest, ShorterListSkipsLongerPatternsOfAnotherMetric) {
  NgramRun run({Segment{"a b c d", {"a b c x"}}});
  Bleu& shortList = run.addNgram<Bleu>("1-2");
  Bleu& longList = run.addNgram<Bleu>("1-4");
  run.run();
  const double unigrams = std::log(3.0 / 4);
  const double bigrams = std::log(2.0 / 3);
  EXPECT_DOUBLE_EQ(shortList.getMetricInfo(0).getMTrating(), std::exp((unigrams + bigrams) / 2));
  EXPECT_DOUBLE_EQ(longList.getMetricInfo(0).getMTrating(),
                   std::exp((unigrams + bigrams + std::log(1.0 / 2)) / 4));
}

}  // namespace
