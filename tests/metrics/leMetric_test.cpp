/*
 * Checks how the LE metrics get from nodes to a score. For a sentence pair,
 * computeSentenceLECounts fills one pair per item, matched count and union size; score averages
 * matched / union over all items, and an item with an empty union adds 0. getLECounts keeps the
 * counts of one reference for each candidate, and a run over systems sums the kept counts before
 * rating them. Void, with its single item, isolates the lemma and sub-type rules, while SemPOS
 * shows the split into items.
 */
#include "metrics/leMetric.h"

#include <gtest/gtest.h>

#include "metrics/functor.h"
#include "metrics/leNodes.h"
#include "metrics/semPos.h"
#include "metrics/void.h"

namespace quorvan {

namespace {

using Counts = LECounts;

// Expected counts with (0, 0) everywhere but in one item; comparing whole vectors also checks the
// number of items and that nothing leaked into the others.
Counts onlyItem(int itemsCount, int item, int matched, int unionSize) {
  Counts counts(itemsCount, {0, 0});
  counts[item] = {matched, unionSize};
  return counts;
}

}  // namespace

TEST_F(LEMetricTest, MatchingAndUnionOfOneSentencePair) {
  struct Case {
    const char* what;
    std::vector<const char*> cand;
    std::vector<const char*> ref;
    int matched;
    int unionSize;
  };
  // The union takes each lemma as often as the side that has it more often: {a, a, b} and {a, c}
  // give 2 + 1 + 1 = 4. Items are filled from the reference, so with an empty reference even the
  // candidate's own node is not counted and the union is 0.
  const Case cases[] = {
      {"repeated candidate lemma", {"a", "a"}, {"a"}, 1, 2},
      {"union keeps multiplicities", {"a", "a", "b"}, {"a", "c"}, 1, 4},
      {"a used candidate is not matched again", {"a", "b"}, {"a", "a"}, 1, 3},
      {"word order does not matter", {"b", "a"}, {"a", "b"}, 2, 2},
      {"empty candidate", {}, {"a", "b"}, 0, 2},
      {"empty reference", {"a"}, {}, 0, 0},
  };
  Void metric("");
  for (const Case& c : cases) {
    LENodes cand, ref;
    for (const char* lemma : c.cand) cand.push_back(node(lemma));
    for (const char* lemma : c.ref) ref.push_back(node(lemma));
    Counts counts;
    metric.computeSentenceLECounts(counts, cand, ref, scratch);
    EXPECT_EQ(counts, onlyItem(1, 0, c.matched, c.unionSize)) << c.what;
    double expected = c.unionSize == 0 ? 0.0 : static_cast<double>(c.matched) / c.unionSize;
    EXPECT_DOUBLE_EQ(metric.score(counts), expected) << c.what;
  }
  EXPECT_EQ(metric.score(LECounts{}), 0.0);
}

TEST_F(LEMetricTest, ItemsAreCountedSeparatelyAndDivideByAllItems) {
  SemPOS metric("");
  // Nodes without a given sempos fall into item 0 and "v" into item 18. Item 0 has one match in a
  // union of two (a, a), item 18 one match in a union of two (go, run).
  LENodes cand = {node("a"), node("a"), node("go", {.sempos = "v"}),
                  node("here", {.sempos = "adv.pron.def"})};
  LENodes ref = {node("a"), node("go", {.sempos = "v"}), node("run", {.sempos = "v"})};
  Counts counts;
  metric.computeSentenceLECounts(counts, cand, ref, scratch);
  Counts expected(21, {0, 0});
  expected[0] = {1, 2};
  expected[18] = {1, 2};
  EXPECT_EQ(counts, expected) << "the candidate-only item 16 stays (0, 0)";
  EXPECT_DOUBLE_EQ(metric.score(counts), (0.5 + 0.5) / 21);

  // The same lemma under another item is no match.
  LENodes verbRef = {node("a", {.sempos = "v"})};
  // counts still holds the result of the call above, so the expected single item also shows that
  // each call starts from zero.
  metric.computeSentenceLECounts(counts, LENodes{node("a")}, verbRef, scratch);
  EXPECT_EQ(counts, onlyItem(21, 18, 0, 1));
}

TEST_F(LEMetricTest, SubTypeTestsNarrowTheMatch) {
  LEMetricWord* dog = node("dog", {.sempos = "n.denot", .functor = "PAT"});
  LEMetricWord* cat = node("cat", {.sempos = "n.denot", .functor = "ACT"});
  // Same lemma and functor as cat but another sempos, so sonsTlemma and sonsFunc accept it in
  // place of cat and sonsSempos does not.
  LEMetricWord* cats = node("cat", {.sempos = "n.denot.neg", .functor = "ACT"});
  auto withSons = [&](LENodes sons) { return node("see", {.sons = std::move(sons)}); };
  struct Case {
    const char* params;
    LEMetricWord* cand;
    LEMetricWord* ref;
    int matched;
  };
  // With no keyword the lemma alone decides, whatever the other fields say. Each word keyword
  // compares one field of the nodes themselves, each sons keyword one field of their sons. Son
  // lists must agree in length and order: dog, cat against cat, dog fails, while two empty lists
  // pass.
  const Case cases[] = {
      {"", node("x"), node("x", {.sempos = "v", .functor = "PAT", .parent = "q", .formeme = "v"}),
       1},
      {"wordSempos", node("x"), node("x", {.sempos = "v"}), 0},
      {"wordSempos", node("x"), node("x", {.functor = "PAT"}), 1},
      {"wordFunc", node("x"), node("x", {.functor = "PAT"}), 0},
      {"wordPar", node("x"), node("x", {.parent = "q"}), 0},
      {"wordPar", node("x"), node("x", {.formeme = "v"}), 1},
      {"wordForm", node("x"), node("x", {.formeme = "v"}), 0},
      {"wordForm wordPar", node("x", {.functor = "PAT"}), node("x", {.sempos = "v"}), 1},
      {"sonsTlemma", withSons({}), withSons({}), 1},
      {"sonsSempos,sonsFunc,sonsForm", withSons({}), withSons({}), 1},
      {"sonsTlemma", withSons({dog}), withSons({dog, cat}), 0},
      {"sonsTlemma", withSons({dog}), withSons({}), 0},
      {"sonsTlemma", withSons({dog, cat}), withSons({cat, dog}), 0},
      {"sonsTlemma", withSons({dog, cat}), withSons({dog, cats}), 1},
      {"sonsSempos", withSons({dog, cat}), withSons({dog, cats}), 0},
      {"sonsFunc", withSons({dog, cat}), withSons({dog, cats}), 1},
      {"sonsFunc", withSons({cat}), withSons({dog}), 0},
      {"sonsForm", withSons({cat}), withSons({node("cat", {.formeme = "n:4"})}), 0},
      {"sonsForm", withSons({cat}), withSons({dog}), 1},
  };
  for (const Case& c : cases) {
    Void metric(c.params);
    Counts counts;
    metric.computeSentenceLECounts(counts, LENodes{c.cand}, LENodes{c.ref}, scratch);
    EXPECT_EQ(counts[0].first, c.matched) << c.params;
  }
}

TEST_F(LEMetricTest, SubTypeMatchSkipsFailingCandidatesForALaterOne) {
  Void metric("wordFunc");
  // Both candidates have the right lemma but only the second has the right functor; stopping at
  // the first lemma match would give 0 matched.
  LENodes cand = {node("a", {.functor = "ACT"}), node("a", {.functor = "PAT"})};
  Counts counts;
  metric.computeSentenceLECounts(counts, cand, LENodes{node("a", {.functor = "PAT"})}, scratch);
  EXPECT_EQ(counts, onlyItem(1, 0, 1, 2));
}

TEST_F(LEMetricTest, SonListAndSubTypeNumbersOutOfRange) {
  LENodes one = {node("a")};
  // Two empty lists match before the number is looked at, so even 7 passes here. With sons to
  // compare, 3 is still a valid number and 4 is refused.
  EXPECT_TRUE(LEMetric::matchSonsSubtype(7, {}, {}));
  EXPECT_FALSE(LEMetric::matchSonsSubtype(4, one, one));
  EXPECT_TRUE(LEMetric::matchSonsSubtype(3, one, one));
  Void metric("");
  EXPECT_FALSE(metric.subTypeMatch(9, one[0], one[0]));
  // Sub-type 0 sets no condition, while 9 lies past the last keyword number, 8, and never matches.
  EXPECT_TRUE(metric.subTypeMatch(0, one[0], one[0]));
}

TEST_F(LEMetricTest, KeywordsAnywhereInTheTextSelectSubTypesInTableOrder) {
  struct Case {
    const char* params;
    std::vector<int> subTypes;
  };
  // The numbers follow the keyword table and not the text: sonsTlemma (5) comes first in the text
  // but second in the result. Keywords need no separator, count once when repeated, and are
  // case-sensitive.
  const Case cases[] = {
      {"", {}},
      {"sonsTlemma,wordFunc", {2, 5}},
      {"xxwordFuncyysonsTlemma", {2, 5}},
      {"wordFunc wordFunc", {2}},
      {"wordfunc", {}},
      {"sonsFormwordSemposwordParsonsSemposwordFormsonsTlemmasonsFuncwordFunc",
       {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Case& c : cases) EXPECT_EQ(Void(c.params).getSubTypes(), c.subTypes) << c.params;
}

TEST_F(LEMetricTest, BestReferenceIsTheFirstWithTheHighestScore) {
  SemPOS metric("");
  LENodes cand = {node("a"), node("b")};
  LENodes half = {node("a")};                                       // (1, 2): 0.5
  LENodes alsoHalf = {node("a"), node("b"), node("c"), node("d")};  // (2, 4): 0.5
  LENodes full = {node("b"), node("a")};                            // (2, 2): 1
  struct Case {
    const char* what;
    std::vector<LENodes> refs;
    Counts best;
  };
  // In the last case both references score 0. The first is kept with its union of a, b and x,
  // which is 3; if a tie went to the later one, the empty reference would leave (0, 0) and the
  // unmatched words would no longer weigh on the total.
  const Case cases[] = {
      {"a later, better reference wins", {half, full}, onlyItem(21, 0, 2, 2)},
      {"on equal scores the earlier wins", {half, alsoHalf}, onlyItem(21, 0, 1, 2)},
      {"a zero-score first reference is kept", {{node("x")}, {}}, onlyItem(21, 0, 0, 3)},
  };
  for (const Case& c : cases) {
    // Owns the sentences that refs points to, so it has to outlive the getLECounts call.
    Translation<LEMetricWord*> sentences;
    std::vector<const SentenceBlock<LEMetricWord*>*> refs;
    for (const LENodes& ref : c.refs) refs.push_back(&sentences.addSentence(ref));
    Counts counts;
    metric.getLECounts(cand, vectSbLEMetric(refs), scratch, counts);
    EXPECT_EQ(counts, c.best) << c.what;
  }
}

// Two sentences of two systems; the totals are ratios of summed counts, not means of
// segment scores, and every metric reads the same sentence in step.
TEST_F(LEMetricTest, MetricsReadTheSameSentencesAndRateFromSums) {
  SemPOS semPos("");
  Void voidMetric("");
  Functor functor("wordSempos");
  // One Document per system, holding its sentences in order; sentence i of each system is compared
  // with sentence i of the reference document.
  std::vector<Document> systems = {
      {{node("a"), node("a")}, {node("b")}},
      {{node("a")}, {node("c"), node("go", {.sempos = "v"})}},
  };
  std::vector<Document> references = {{{node("a")}, {node("b"), node("go", {.sempos = "v"})}}};
  run({&semPos, &voidMetric, &functor}, systems, references);

  // Void, system 0: (1, 2) then (1, 2); system 1: (1, 1) then (1, 3).
  EXPECT_DOUBLE_EQ(total(voidMetric, 0), 2.0 / 4);
  // The mean of the two segment scores would be (1 + 1/3) / 2 = 2/3, so this total tells summed
  // counts from averaged scores.
  EXPECT_DOUBLE_EQ(total(voidMetric, 1), 2.0 / 4);
  EXPECT_DOUBLE_EQ(segmentScore(voidMetric, 1, 1), 1.0 / 3);
  // SemPOS, system 1: item 0 (1, 1) + (0, 2), item 18 (1, 1).
  EXPECT_DOUBLE_EQ(total(semPos, 1), (1.0 / 3 + 1.0) / 21);
  EXPECT_DOUBLE_EQ(segmentScore(semPos, 1, 1), 1.0 / 21);
  // Functor: every node is ACT; the go nodes agree in sempos, so sub-type 1 passes.
  EXPECT_DOUBLE_EQ(total(functor, 1), 2.0 / 4 / 69);
  EXPECT_EQ(functor.getName(), U"Functor_wordSempos");
}

TEST_F(LEMetricTest, BootstrapSamplesWeighSegmentsByTheirDraws) {
  Void metric("");
  std::vector<Document> systems = {{{node("a"), node("b")}, {node("c")}}};
  std::vector<Document> references = {{{node("a")}, {node("c")}}};
  run({&metric}, systems, references);
  // The segments count (1, 2) and (1, 1). Draws {3, 1} below weigh them to 3 * 1 + 1 = 4 matched
  // and 3 * 2 + 1 = 7 in the union; draws {0, 2} leave 2 of 2.
  EXPECT_DOUBLE_EQ(total(metric, 0), 2.0 / 3);
  // Segment 0 drawn three times and segment 1 once; segment 1 drawn twice.
  EXPECT_DOUBLE_EQ(sample(metric, 0, {3, 1}), 4.0 / 7);
  EXPECT_DOUBLE_EQ(sample(metric, 0, {0, 2}), 1.0);
}

TEST_F(LEMetricTest, NoSegmentGivesZero) {
  Void metric("");
  // All-zero sums are what a corpus without segments leaves; the empty union must give 0 and not
  // the NaN of 0 / 0.
  const std::vector<double> sums(metric.statisticsSize(), 0.0);
  EXPECT_EQ(metric.score(sums.data()), 0.0);
}

}  // namespace quorvan
