/*
 * Checks how SemPOS, Functor and Void sort a node into one of their numbered items, and what ends
 * up in the scratch when a value is unknown. The two classifying metrics keep their last item for
 * unknown values: an index still comes back and a warning line is added, so counting goes on. The
 * value tables call getLEItem directly, while the placeholder test goes through
 * computeSentenceLECounts, where classification runs several times for one node.
 */
#include <gtest/gtest.h>

#include <string>

#include "metrics/functor.h"
#include "metrics/leNodes.h"
#include "metrics/semPos.h"
#include "metrics/void.h"

namespace quorvan {

// The value is given as both sempos and functor; each metric reads only its own field.
TEST_F(LEMetricTest, ClassificationTables) {
  SemPOS semPos("");
  Functor functor("");
  struct Case {
    const LEMetric& metric;
    const char* value;
    // Expected index. Items count from 0, so the last ones, 20 of 21 and 68 of 69, take the
    // unknown values; a difference in case alone (N.denot, pat) is enough to land there.
    int item;
    const char* warning;
  };
  const Case cases[] = {
      {semPos, "n.denot", 0, ""},
      {semPos, "n.quant.def", 5, ""},
      {semPos, "adj.denot", 6, ""},
      {semPos, "adv.denot.grad.neg", 15, ""},
      {semPos, "v", 18, ""},
      {semPos, "###NDEF###", 19, ""},
      {semPos, "N.denot", 20, "WARNING: unknown semantic POSN.denot\n"},
      {semPos, "n.d\u00E9not", 20, "WARNING: unknown semantic POSn.d\u00E9not\n"},
      {semPos, "", 20, "WARNING: unknown semantic POS\n"},
      {functor, "ACMP", 0, ""},
      {functor, "APPS", 6, ""},
      {functor, "CNCS", 11, ""},
      {functor, "CM", 12, ""},
      {functor, "COMPL", 13, ""},
      {functor, "DIR3", 27, ""},
      {functor, "PAT", 47, ""},
      {functor, "RSTR", 55, ""},
      {functor, "VOCAT", 66, ""},
      {functor, "###NDEF###", 67, ""},
      {functor, "pat", 68, "WARNING: unknown functor pat\n"},
  };
  EXPECT_EQ(semPos.getItemsCount(), 21);
  EXPECT_EQ(functor.getItemsCount(), 69);
  for (const Case& c : cases) {
    LEMetricWord* classified = node("x", {.sempos = c.value, .functor = c.value});
    // Warnings are appended, so without the clear the text from N.denot would still stand in front
    // of the next case's.
    scratch.warnings.clear();
    EXPECT_EQ(c.metric.getLEItem(classified, scratch), c.item) << c.value;
    EXPECT_EQ(scratch.warnings, c.warning) << c.value;
  }
}

TEST_F(LEMetricTest, NamesAndItemCounts) {
  EXPECT_EQ(SemPOS("").getName(), U"SemPOS");
  EXPECT_EQ(SemPOS("wordFunc").getName(), U"SemPOS_wordFunc");
  EXPECT_EQ(Functor("x,y").getName(), U"Functor_x,y");
  EXPECT_EQ(Void("").getName(), U"Void");
  EXPECT_EQ(Void("").getItemsCount(), 1);
}

// The placeholder is in neither table; it still matches itself, and every classification
// of it warns: grouping, reference, then both sides again for the union size.
TEST_F(LEMetricTest, PlaceholderNodeMatchesItselfInTheLastItem) {
  SimpleWord placeholder = word("##defWord##");
  LEMetricWord* node =
      records.node(placeholder, placeholder, placeholder, placeholder, placeholder, LENodes{});
  struct Case {
    std::unique_ptr<LEMetric> metric;
    int item;
    std::string warning;
  };
  // The sub-type keywords add conditions that the node must also meet against itself, with no sons
  // on either side.
  Case cases[] = {
      {std::make_unique<SemPOS>("wordPar sonsTlemma"), 20,
       "WARNING: unknown semantic POS##defWord##\n"},
      {std::make_unique<Functor>(""), 68, "WARNING: unknown functor ##defWord##\n"},
      {std::make_unique<Void>("wordSempos"), 0, ""},
  };
  for (Case& c : cases) {
    LECounts counts;
    // A fresh scratch for each metric, so the four expected warnings come from this one call.
    LEScratch own;
    c.metric->computeSentenceLECounts(counts, LENodes{node}, LENodes{node}, own);
    EXPECT_EQ(counts[c.item], std::make_pair(1, 1)) << c.item;
    EXPECT_EQ(own.warnings, c.warning + c.warning + c.warning + c.warning) << c.item;
  }
}

}  // namespace quorvan
