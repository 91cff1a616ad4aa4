#include "metrics/segmentEvaluator.h"

#include <gtest/gtest.h>

#include <memory>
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

// Names the segments it meets every third one, and counts them and their words.
class SegmentNamingMetric : public Metric {
 public:
  size_t statisticsSize() const override { return 2; }
  std::unique_ptr<MetricScratch> newScratch() const override {
    return std::make_unique<MetricScratch>();
  }
  void computeStatistics(const SegmentInput& segment, MetricScratch* scratch,
                         double* stats) const override {
    stats[0] = static_cast<double>(segment.index + 1) / 3;
    stats[1] = static_cast<double>(segment.cand->words.size());
    if (segment.index % 3 == 0) {
      scratch->warnings += "segment " + std::to_string(segment.index + 1) + " of system " +
                           std::to_string(segment.system + 1) + '\n';
    }
  }
  double score(const double* sums) const override { return sums[0]; }
};

// A corpus given a part at a time, each part a corpus of its own: the sums and warnings of
// the whole, as the parts' segments keep their places in it.
TEST(SegmentEvaluator, RunningSumsOfPartsAreThoseOfTheWhole) {
  constexpr size_t SEGMENTS = 23;
  Words words;
  const char* texts[] = {"a b c", "a", "", "b c d e"};
  auto corpusOf = [&](size_t first, size_t count) {
    Corpus corpus;
    for (size_t i = first; i < first + count; ++i) {
      corpus.candidates.add({words.sentence(texts[i % 4]), words.sentence(texts[(i / 4) % 4])});
      corpus.references.add({words.sentence(texts[(i + 1) % 4])});
    }
    corpus.numOfSentences = static_cast<unsigned>(count);
    corpus.numOfCandidates = 2;
    return corpus;
  };
  SegmentNamingMetric naming;
  Metric* metrics[] = {&naming};
  const SegmentEvaluator evaluator(metrics);
  std::ostringstream wholeWarnings;
  const std::vector<std::vector<double>> whole =
      evaluator.sumCorpus(corpusOf(0, SEGMENTS), PLAIN_SENTENCES, 1, wholeWarnings);
  ASSERT_NE(wholeWarnings.str().find("segment 22 of system 2\n"), std::string::npos);
  for (unsigned threads : {1U, 3U}) {
    SegmentEvaluator::RunningSums sums(evaluator, 2, 4);
    size_t first = 0;
    for (size_t count : {1, 2, 9, 11}) {
      sums.add(corpusOf(first, count), first, PLAIN_SENTENCES, threads);
      sums.forgetTexts();
      first += count;
    }
    std::ostringstream warnings;
    EXPECT_EQ(sums.finish(warnings), whole) << threads;
    EXPECT_EQ(warnings.str(), wholeWarnings.str()) << threads;
  }
}

}  // namespace

}  // namespace quorvan
