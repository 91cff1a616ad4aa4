/*
 * Checks BLEU on two levels. Parsing of the n-gram list, the name, the closest reference length
 * and the rating formula are tested by calling Bleu directly. The other tests go through
 * MetricRun: metrics are added first, run() counts the segments, and only then are statistics,
 * segment scores, totals and samples read. Expected values are worked by hand from match and
 * n-gram counts, or taken from a second run that must agree.
 */
#include "metrics/bleu.h"

#include <gtest/gtest.h>

#include <cmath>

#include "metrics/metricHarness.h"

namespace quorvan {

namespace {

// The summed statistics of BLEU from its parts.
std::vector<double> sums(const Bleu& bleu, std::vector<double> found, std::vector<double> total,
                         double candLength, double refLength) {
  // Each half needs a slot for every order up to the largest, listed or not, because the lengths
  // follow at a fixed place. For "1,3" that is three slots each, with the lengths at 6 and 7.
  found.resize(bleu.getMaxNgramLength());
  total.resize(bleu.getMaxNgramLength());
  return concat({found, total, {candLength, refLength}});
}

TEST(BleuTest, NgramListSyntax) {
  struct Case {
    const char* text;
    std::vector<int> orders;  // empty: refused
  };
  // Unsorted and repeated orders are accepted and come out ascending without duplicates.
  // 4294967297 is 2^32 + 1, which would read as 1 if cut to 32 bits, so these rows show that large
  // numbers are refused and not wrapped.
  const Case cases[] = {
      {"1-4", {1, 2, 3, 4}},
      {"1,3-4", {1, 3, 4}},
      {"4,1-2,2", {1, 2, 4}},
      {"3-3", {3}},
      {"1-4,", {1, 2, 3, 4}},
      {"007", {7}},
      {"100", {100}},
      {"0", {}},
      {"2-1", {}},
      {"1-", {}},
      {"-2", {}},
      {"a", {}},
      {"1,,2", {}},
      {",1", {}},
      {",", {}},
      {"1, 2", {}},
      {"1-2-3", {}},
      {"", {}},
      {"101", {}},
      {"1-101", {}},
      {"1-2000000000", {}},
      {"4294967297", {}},
      {"1-4294967297", {}},
  };
  for (const Case& c : cases) {
    if (c.orders.empty()) {
      EXPECT_THROW(Bleu{c.text}, const char*) << c.text;
    } else {
      Bleu bleu(c.text);
      EXPECT_EQ(bleu.getNgrams(), c.orders) << c.text;
      EXPECT_EQ(bleu.getMaxNgramLength(), c.orders.back()) << c.text;
      EXPECT_EQ(bleu.countsOrder(), c.orders.back()) << c.text;
    }
  }
}

// The name follows the text, not the parsed orders: "1,2,3,4" means the same orders as "1-4" but
// still gets a suffix.
TEST(BleuTest, NameCarriesAnyListButTheDefault) {
  EXPECT_EQ(Bleu("1-4").getName(), U"BLEU");
  EXPECT_EQ(Bleu("1,2,3,4").getName(), U"BLEU_1,2,3,4");
  EXPECT_EQ(Bleu("1,3").getName(), U"BLEU_1,3");
}

TEST(BleuTest, ClosestReferenceLengthPrefersTheShorter) {
  struct Case {
    int cand;
    std::vector<const char*> refs;
    int expected;
  };
  // Lengths 12 and 8 are both 2 away from 10, so 8 must win wherever it stands in the list. In the
  // fourth row 11 is strictly closer, and being shorter is not at stake.
  const Case cases[] = {
      {10, {"1 2 3 4 5 6 7 8 9 10 11 12", "1 2 3 4 5 6 7 8"}, 8},
      {10, {"1 2 3 4 5 6 7 8", "1 2 3 4 5 6 7 8 9 10 11 12"}, 8},
      {10,
       {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15", "1 2 3 4 5 6 7 8 9 10 11 12", "1 2 3 4 5 6 7 8"},
       8},
      {10, {"1 2 3 4 5 6 7 8 9 10 11", "1 2 3 4 5 6 7 8 9 10 11 12"}, 11},
      {2, {"1 2 3", "1 2 3 4 5"}, 3},
      {0, {"1", ""}, 0},
  };
  Words words;
  Bleu bleu("1-4");
  for (const Case& c : cases) {
    std::vector<const SentenceBlock<SimpleWord>*> refs;
    for (const char* ref : c.refs) refs.push_back(words.sentence(ref));
    EXPECT_EQ(bleu.getRefCount(c.cand, vectSb(refs)), c.expected)
        << c.cand << " " << c.refs.front();
  }
}

TEST(BleuTest, RatingFormula) {
  Bleu bleu("1-4");
  auto score = [&](std::vector<double> found, std::vector<double> total, double c, double r) {
    return bleu.score(sums(bleu, found, total, c, r).data());
  };
  EXPECT_DOUBLE_EQ(score({3, 2, 1, 0}, {3, 2, 1, 0}, 3, 3), 1.0);
  // Orders without matches count as precision 1.
  EXPECT_NEAR(score({2, 0, 0, 0}, {4, 3, 2, 1}, 4, 4), 0.8409, 5e-5);
  // All precisions are 1, which leaves the brevity penalty alone: exp(1 - 10 / 5).
  EXPECT_NEAR(score({5, 4, 3, 2}, {5, 4, 3, 2}, 5, 10), std::exp(-1.0), 1e-15);
  // With no match in any order the rating is 0, although a single order without matches would
  // count as 1.
  EXPECT_EQ(score({0, 0, 0, 0}, {4, 3, 2, 1}, 4, 4), 0.0);
  EXPECT_EQ(score({0, 0, 0, 0}, {0, 0, 0, 0}, 0, 4), 0.0);
  // An empty closest reference: no brevity penalty, the precisions decide.
  EXPECT_EQ(score({1, 0, 0, 0}, {1, 0, 0, 0}, 1, 0), 1.0);
  EXPECT_EQ(score({0, 0, 0, 0}, {1, 0, 0, 0}, 1, 0), 0.0);
  // The mean divides by the largest order, not by the number of orders.
  Bleu sparse("1,3");
  // The bigram slot, 1 of 3, must be ignored. Unigrams 2/4 and trigrams 1/2 remain, giving about
  // 0.63.
  EXPECT_DOUBLE_EQ(sparse.score(sums(sparse, {2, 1, 1}, {4, 3, 2}, 4, 4).data()),
                   std::exp((std::log(0.5) + std::log(0.5)) / 3));
}

// Two segments whose total is not the mean of their ratings.
TEST(BleuTest, TotalIsComputedFromSummedCounts) {
  // The second segment rates 0 alone, yet its 2 unigrams and 1 bigram enlarge the summed totals.
  // The mean of the ratings would be 0.5, while the total is about 0.36.
  MetricRun run({{"a b c d", {"a b c d"}}, {"x y", {"p q r s t u"}}});
  Bleu& bleu = run.add<Bleu>("1-2");
  run.run();
  // Unigrams 4/6, bigrams 3/4; length 6 against 10.
  const double expected =
      std::exp((std::log(4.0 / 6) + std::log(3.0 / 4)) / 2) * std::exp(1 - 10.0 / 6);
  EXPECT_DOUBLE_EQ(run.total(bleu), expected);
  EXPECT_EQ(run.segmentScore(bleu, 0), 1.0);
  EXPECT_EQ(run.segmentScore(bleu, 1), 0.0);  // no match
}

// The closest reference may be empty while another one holds the candidate: the candidate's
// matches count against all references, the brevity penalty against the empty one is 1.
TEST(BleuTest, EmptyClosestReferenceDoesNotZeroTheSegment) {
  // In the first segment the lengths 8 and 0 are equally far from 4, so the shorter, empty one is
  // chosen.
  MetricRun run({{"a b c d", {"a b c d x y z w", ""}}, {"a b", {"", "a b c d e f"}}, {"a", {""}}});
  Bleu& bleu = run.add<Bleu>("1-4");
  Bleu& bigrams = run.add<Bleu>("1-2");
  run.run();
  EXPECT_EQ(run.statistics(bleu, 0)[bleu.refLengthAt()], 0.0);
  EXPECT_DOUBLE_EQ(run.segmentScore(bleu, 0), 1.0);
  EXPECT_DOUBLE_EQ(run.segmentScore(bigrams, 1), 1.0);
  EXPECT_EQ(run.segmentScore(bleu, 2), 0.0);  // nothing matches
}

// A sample that drew the first segment twice and the second never sums it twice.
TEST(BleuTest, SamplesWeighSegmentsByTheirDraws) {
  const std::vector<Segment> segments = {{"a b c", {"a b x y"}}, {"a", {"b"}}};
  MetricRun sampled(segments);
  Bleu& bleu = sampled.add<Bleu>("1-4");
  sampled.run();
  // The vector holds the number of draws per segment, not segment indices.
  const double fromSample = sampled.sample(bleu, {2, 0});

  MetricRun twice({segments[0], segments[0]});
  Bleu& reference = twice.add<Bleu>("1-4");
  twice.run();
  EXPECT_DOUBLE_EQ(fromSample, twice.total(reference));
  // Without this, two zero ratings would satisfy the comparison above and prove nothing.
  EXPECT_GT(fromSample, 0.0);
}

TEST(BleuTest, ShorterListSkipsLongerPatternsOfAnotherMetric) {
  MetricRun run({Segment{"a b c d", {"a b c x"}}});
  Bleu& shortList = run.add<Bleu>("1-2");
  Bleu& longList = run.add<Bleu>("1-4");
  run.run();
  const double unigrams = std::log(3.0 / 4);
  const double bigrams = std::log(2.0 / 3);
  EXPECT_DOUBLE_EQ(run.total(shortList), std::exp((unigrams + bigrams) / 2));
  // The only 4-gram does not match, so it adds log 1 = 0, but the sum is still divided by 4.
  EXPECT_DOUBLE_EQ(run.total(longList), std::exp((unigrams + bigrams + std::log(1.0 / 2)) / 4));
}

}  // namespace

}  // namespace quorvan
