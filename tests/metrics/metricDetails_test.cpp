/*
 * Checks that the named details a metric reports agree with its score, and that its signature
 * field reflects its settings. Most detail tests add metrics to a MetricRun, run it, and feed the
 * summed statistics to both score and details, so the two can be compared on the same numbers. The
 * Meteor and tree node tests skip the run and pass hand-written sums, which ties them to the order
 * of the statistics in the array. The signature tests need no sentences.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "metrics/bleu.h"
#include "metrics/fmeasure.h"
#include "metrics/functor.h"
#include "metrics/gtm.h"
#include "metrics/meteor.h"
#include "metrics/metricHarness.h"
#include "metrics/nist.h"
#include "metrics/per.h"
#include "metrics/semPos.h"
#include "metrics/ter.h"
#include "metrics/void.h"
#include "metrics/wer.h"
#include "util/support.h"

namespace quorvan {

namespace {

// Two segments: an exact match of six words, and a two-word candidate whose closest
// reference is a single word.
const std::vector<Segment> SEGMENTS = {
    {"the cat sat on the mat", {"the cat sat on the mat", "a cat is on the mat"}},
    {"a dog", {"the dog barks loudly", "dog"}},
};

// Keeps the order in which the metric lists its details, which the map built by values loses by
// sorting.
std::vector<std::string> names(const Details& details) {
  std::vector<std::string> list;
  for (const auto& [name, value] : details) list.push_back(name);
  return list;
}

std::map<std::string, double> values(const Details& details) {
  return {details.begin(), details.end()};
}

struct Totals {
  double score;
  std::map<std::string, double> details;
};

// Valid only after run.run(), since score and details are both taken from the sums it leaves.
Totals totalsOf(MetricRun& run, const Metric& metric) {
  return {run.total(metric), values(metric.details(run.sums(metric).data()))};
}

TEST(MetricDetails, BleuPrecisionsPenaltyAndLengths) {
  struct Case {
    std::vector<Segment> segments;
    const char* ngrams;
    std::map<std::string, double> expected;
  };
  // In SEGMENTS, "a dog" matches one of its two words and not its bigram, which gives (6 + 1) / 8
  // and (5 + 0) / 6. It has no longer n-grams, so orders 3 and 4 rest on the first segment alone.
  // The closest reference lengths are 6 and 1, hence 7, and a candidate of 8 words pays no
  // penalty.
  const Case cases[] = {
      {SEGMENTS,
       "1-4",
       {{"precision_1", 7.0 / 8},
        {"precision_2", 5.0 / 6},
        {"precision_3", 1},
        {"precision_4", 1},
        {"brevity_penalty", 1},
        {"candidate_length", 8},
        {"reference_length", 7},
        {"length_ratio", 8.0 / 7}}},
      // A short candidate pays the penalty; only the listed orders have a precision.
      {{{"the cat", {"the cat sat"}}},
       "1,3",
       {{"precision_1", 1},
        {"precision_3", 0},
        {"brevity_penalty", std::exp(1 - 3.0 / 2)},
        {"candidate_length", 2},
        {"reference_length", 3},
        {"length_ratio", 2.0 / 3}}},
  };
  for (const Case& c : cases) {
    MetricRun run(c.segments);
    Bleu& bleu = run.add<Bleu>(c.ngrams);
    run.run();
    const Totals totals = totalsOf(run, bleu);
    // Comparing the sizes first catches a detail that is not expected, which the loop over the
    // expected names would miss.
    ASSERT_EQ(totals.details.size(), c.expected.size()) << c.ngrams;
    for (const auto& [name, value] : c.expected) {
      EXPECT_DOUBLE_EQ(totals.details.at(name), value) << c.ngrams << ' ' << name;
    }
  }
}

TEST(MetricDetails, BleuScoreIsTheMeanOfLogPrecisionsTimesThePenalty) {
  MetricRun run(SEGMENTS);
  Bleu& bleu = run.add<Bleu>("1-4");
  run.run();
  const Totals totals = totalsOf(run, bleu);
  EXPECT_EQ(names(bleu.details(run.sums(bleu).data())),
            (std::vector<std::string>{"precision_1", "precision_2", "precision_3", "precision_4",
                                      "brevity_penalty", "candidate_length", "reference_length",
                                      "length_ratio"}));
  // Every precision of SEGMENTS is above zero, so the logs are finite. The product 7/8 * 5/6 * 1 *
  // 1 is about 0.729, and its fourth root, about 0.924, is the score because the penalty is 1.
  double logSum = 0;
  for (int n = 1; n <= 4; ++n) {
    logSum += std::log(totals.details.at("precision_" + std::to_string(n)));
  }
  EXPECT_DOUBLE_EQ(totals.score, std::exp(logSum / 4) * totals.details.at("brevity_penalty"));
}

TEST(MetricDetails, NistScoreIsThePenaltyTimesTheSumOfTheOrders) {
  MetricRun run(SEGMENTS);
  Nist& nist = run.add<Nist>("1-5");
  run.run();
  const Totals totals = totalsOf(run, nist);
  EXPECT_EQ(names(nist.details(run.sums(nist).data())),
            (std::vector<std::string>{"information_1", "information_2", "information_3",
                                      "information_4", "information_5", "brevity_penalty",
                                      "candidate_length", "reference_length"}));
  // The orders are added up, not averaged as in BLEU, so the number of orders does not divide the
  // score.
  double sum = 0;
  for (int n = 1; n <= 5; ++n) sum += totals.details.at("information_" + std::to_string(n));
  EXPECT_DOUBLE_EQ(totals.score, totals.details.at("brevity_penalty") * sum);
  EXPECT_EQ(totals.details.at("candidate_length"), 8);
  // All reference words over the references per segment: (6 + 6 + 4 + 1) / 2.
  EXPECT_EQ(totals.details.at("reference_length"), 8.5);
  // 8 candidate words fall short of the mean length 8.5, although the same segments pay no BLEU
  // penalty against the closest length 7.
  EXPECT_LT(totals.details.at("brevity_penalty"), 1);
}

// Each metric's details, and the score recomputed from them alone.
TEST(MetricDetails, CountMetricsExplainTheirScore) {
  struct Case {
    const char* what;
    // Adds the metric to the run and returns it as the base type, so that one loop can handle
    // metrics with different constructor arguments.
    std::function<Metric&(MetricRun&)> add;
    std::map<std::string, double> expected;
    std::function<double(const std::map<std::string, double>&)> score;
  };
  // Harmonic mean: F-measure gives 2 * 7/8 * 1 / (7/8 + 1) = 14/15. GTM has the same precision but
  // a lower recall, 7 / 8.5, and gives 14/16.5.
  auto fScore = [](const std::map<std::string, double>& d) {
    const double p = d.at("precision");
    const double r = d.at("recall");
    return 2 * p * r / (p + r);
  };
  auto errorRate = [](const char* part) {
    return [part](const std::map<std::string, double>& d) {
      return d.at(part) / d.at("reference_length");
    };
  };
  // The only error is the "a" of "a dog". Against "dog" that is one edit, against "the dog barks
  // loudly" it would be three, so the error rates count the one-word reference and come to 1/7.
  // GTM instead takes the mean reference length of each segment, 6 + 2.5.
  const Case cases[] = {
      {"PER",
       [](MetricRun& r) -> Metric& { return r.add<PER>(); },
       {{"unmatched_words", 1}, {"reference_length", 7}},
       errorRate("unmatched_words")},
      {"F-measure",
       [](MetricRun& r) -> Metric& { return r.add<Fmeasure>("1,1"); },
       {{"matches", 7},
        {"candidate_length", 8},
        {"reference_length", 7},
        {"precision", 7.0 / 8},
        {"recall", 1}},
       fScore},
      {"WER",
       [](MetricRun& r) -> Metric& { return r.add<WER>(); },
       {{"edits", 1}, {"reference_length", 7}},
       errorRate("edits")},
      {"TER",
       [](MetricRun& r) -> Metric& { return r.add<TER>(); },
       {{"edits", 1}, {"reference_length", 7}},
       errorRate("edits")},
      {"GTM",
       [](MetricRun& r) -> Metric& { return r.add<GTM>("1"); },
       {{"match_size", 7},
        {"candidate_length", 8},
        {"reference_length", 8.5},
        {"precision", 7.0 / 8},
        {"recall", 7 / 8.5}},
       fScore},
  };
  for (const Case& c : cases) {
    MetricRun run(SEGMENTS);
    // The metric has to be added before run.run(), which computes the sums read below.
    Metric& metric = c.add(run);
    run.run();
    const Totals totals = totalsOf(run, metric);
    ASSERT_EQ(totals.details.size(), c.expected.size()) << c.what;
    for (const auto& [name, value] : c.expected) {
      EXPECT_DOUBLE_EQ(totals.details.at(name), value) << c.what << ' ' << name;
    }
    EXPECT_DOUBLE_EQ(totals.score, c.score(totals.details)) << c.what;
  }
}

TEST(MetricDetails, MeteorPartsMakeTheScore) {
  struct Case {
    const char* weights;
    std::vector<double> sums;  // matches, chunks, candidate length, reference length
  };
  // Both weight sets on a match in two chunks, then a whole-sentence match, then no match at all,
  // where the ratios have to be 0.
  const Case cases[] = {
      {"", {3, 2, 4, 5}}, {"orig", {3, 2, 4, 5}}, {"", {4, 1, 4, 4}}, {"", {0, 0, 3, 2}}};
  for (const Case& c : cases) {
    Meteor meteor(c.weights);
    const std::map<std::string, double> d = values(meteor.details(c.sums.data()));
    EXPECT_EQ(d.at("matches"), c.sums[0]);
    EXPECT_EQ(d.at("chunks"), c.sums[1]);
    EXPECT_EQ(d.at("candidate_length"), c.sums[2]);
    EXPECT_EQ(d.at("reference_length"), c.sums[3]);
    const double matches = c.sums[0];
    EXPECT_DOUBLE_EQ(d.at("precision"), matches / c.sums[2]);
    EXPECT_DOUBLE_EQ(d.at("recall"), matches / c.sums[3]);
    // For the first case recall 3/5 and precision 3/4 give an fmean of 0.625, and two chunks over
    // three matches a penalty of about 0.2, so the score is about 0.5. With no matches a NaN in
    // either part would fail here, as NaN equals nothing.
    EXPECT_DOUBLE_EQ(meteor.score(c.sums.data()), d.at("fmean") * (1 - d.at("penalty")))
        << c.weights << ' ' << c.sums[0];
  }
  // A whole-sentence match in one chunk has no penalty.
  const std::vector<double> whole = {4, 1, 4, 4};
  // By the usual formula one chunk over four matches would still cost about 0.089, so this needs
  // the exception for whole sentences.
  EXPECT_EQ(values(Meteor("").details(whole.data())).at("penalty"), 0);
}

TEST(MetricDetails, TreeNodeMetricsSumTheirItems) {
  Void plain("");
  const std::vector<double> one = {2, 4};
  EXPECT_EQ(values(plain.details(one.data())),
            (std::map<std::string, double>{
                {"matched_nodes", 2}, {"union_nodes", 4}, {"items", 1}, {"items_with_nodes", 1}}));

  SemPOS semPos("");
  // Each item owns two neighbouring sums, matched nodes and then union nodes. The second item
  // stays at zero to stand for one without nodes; writing to index 5 needs at least three items.
  std::vector<double> sums(semPos.statisticsSize(), 0);
  sums[0] = 1, sums[1] = 2;  // first item: 1 of 2
  sums[4] = 3, sums[5] = 3;  // third item: 3 of 3
  const std::map<std::string, double> d = values(semPos.details(sums.data()));
  EXPECT_EQ(d.at("matched_nodes"), 4);
  EXPECT_EQ(d.at("union_nodes"), 5);
  EXPECT_EQ(d.at("items"), semPos.getItemsCount());
  EXPECT_EQ(d.at("items_with_nodes"), 2);
  // The divisor is the count of all items, not of those with nodes, so an item without nodes adds
  // 0 and lowers the score.
  EXPECT_DOUBLE_EQ(semPos.score(sums.data()), (0.5 + 1) / d.at("items"));
}

TEST(MetricDetails, EmptySidesGiveZeroRatiosNotNaN) {
  MetricRun run(std::vector<Segment>{{"", {""}}});
  // The addresses are kept while later add calls run, so adding a metric must not move the earlier
  // ones.
  std::vector<Metric*> metrics = {&run.add<Bleu>("1-4"), &run.add<Fmeasure>("1,1"),
                                  &run.add<GTM>("1"), &run.add<PER>()};
  run.run();
  for (const Metric* metric : metrics) {
    for (const auto& [name, value] : metric->details(run.sums(*metric).data())) {
      EXPECT_TRUE(std::isfinite(value)) << toUtf8(metric->getName()) << ' ' << name;
    }
  }
}

TEST(MetricSignature, FieldsNameWhatChangesTheScore) {
  struct Case {
    std::function<std::unique_ptr<Metric>()> make;
    const char* field;
  };
  // Settings that mean the same give the same field: orders are sorted and neighbours joined, so
  // "4,1,3" becomes 1,3-4, and numbers lose padding, so "02" becomes 2 and "2.50" becomes 2.5.
  // SemPOS lists its options in a fixed order whatever the order given. PER, WER and TER take no
  // setting here and give an empty field.
  const Case cases[] = {
      {[] { return std::make_unique<Bleu>("1-4"); }, "bleu:1-4"},
      {[] { return std::make_unique<Bleu>("1,2,3,4"); }, "bleu:1-4"},
      {[] { return std::make_unique<Bleu>("4,1,3"); }, "bleu:1,3-4"},
      {[] { return std::make_unique<Bleu>("2"); }, "bleu:2"},
      {[] { return std::make_unique<Nist>("1-5"); }, "nist:1-5"},
      {[] { return std::make_unique<Nist>("1,2,5-6,7"); }, "nist:1-2,5-7"},
      {[] { return std::make_unique<Fmeasure>("1,1"); }, "fmeasure:1,1"},
      {[] { return std::make_unique<Fmeasure>("02,1"); }, "fmeasure:2,1"},
      {[] { return std::make_unique<GTM>("1"); }, "gtm:1"},
      {[] { return std::make_unique<GTM>("2.50"); }, "gtm:2.5"},
      {[] { return std::make_unique<Meteor>(""); }, "meteor:default,no-synonyms"},
      {[] { return std::make_unique<Meteor>("orig"); }, "meteor:orig,no-synonyms"},
      {[] { return std::make_unique<Void>(""); }, "void:none"},
      {[] { return std::make_unique<SemPOS>("sonsTlemma+wordFunc"); },
       "sempos:wordFunc,sonsTlemma"},
      {[] { return std::make_unique<Functor>("wordSempos"); }, "functor:wordSempos"},
      {[] { return std::make_unique<PER>(); }, ""},
      {[] { return std::make_unique<WER>(); }, ""},
      {[] { return std::make_unique<TER>(); }, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.make()->signatureField(), c.field);
}

TEST(MetricSignature, MeteorSaysWhetherTheSynonymPassRan) {
  Words words;
  TestResources resources(words.storage());
  Corpus corpus;
  Meteor meteor("");
  meteor.prepare(corpus, resources);
  EXPECT_EQ(meteor.signatureField(), "meteor:default,no-synonyms");
  // One entry is enough, even with set index 0 and an empty corpus: the field depends on the
  // synonym map and not on the sentences. Preparing the same object again has to replace the
  // earlier answer.
  resources.map.emplace(words.storage().addWord(U"dog"), 0);
  meteor.prepare(corpus, resources);
  EXPECT_EQ(meteor.signatureField(), "meteor:default,synonyms");
}

}  // namespace

}  // namespace quorvan
