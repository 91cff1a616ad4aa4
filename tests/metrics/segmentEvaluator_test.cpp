#include "metrics/segmentEvaluator.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "metrics/metricHarness.h"
#include "metrics/ter.h"

namespace quorvan {

namespace {

// Without every segment's statistics, the sums are those of the kept statistics to the last
// bit, on any number of threads: a corpus of more segments than one window takes, two
// systems, and averaged reference lengths (thirds), whose sums would show another order.
TEST(SegmentEvaluator, SumsWithoutKeptStatisticsAreTheKeptOnesSummed) {
  constexpr size_t SEGMENTS = 40000;
  Words words;
  Corpus corpus;
  const char* candidates[] = {"a b c", "a", "b c d e", "c"};
  const char* references[] = {"a b", "a b c d", "e", "b c", "a c d", "d"};
  for (size_t i = 0; i < SEGMENTS; ++i) {
    corpus.candidates.add(
        {words.sentence(candidates[i % 4]), words.sentence(candidates[(i / 4) % 4])});
    corpus.references.add({words.sentence(references[i % 6]),
                           words.sentence(references[(i / 6) % 6]),
                           words.sentence(references[(i / 36) % 6])});
  }
  corpus.numOfSentences = SEGMENTS;
  corpus.numOfCandidates = 2;
  TER ter;
  ter.setAverageReference(true);
  TestResources resources(words.storage());
  ter.prepare(corpus, resources);
  Metric* metrics[] = {&ter};
  const SegmentEvaluator evaluator(metrics);
  std::ostringstream warnings;
  const std::vector<SegmentStatistics> kept =
      evaluator.evaluateCorpus(corpus, PLAIN_SENTENCES, 1, warnings);
  for (unsigned threads : {1U, 3U}) {
    const std::vector<std::vector<double>> sums =
        evaluator.sumCorpus(corpus, PLAIN_SENTENCES, threads, warnings);
    ASSERT_EQ(sums.size(), kept.size());
    for (size_t k = 0; k < kept.size(); ++k) {
      std::vector<double> expected(kept[k].getWidth());
      kept[k].sum(expected.data());
      EXPECT_EQ(sums[k], expected) << threads << " threads, system " << k;
    }
  }
  EXPECT_EQ(warnings.str(), "");
}

}  // namespace

}  // namespace quorvan
