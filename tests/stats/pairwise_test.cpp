/*
 * Checks the all-pairs score matrix against the same metrics run over the pairs as segments.
 * Random hypotheses and references are crossed into a list of pairs for one MetricRun, then given
 * as two separate sentence lists to pairwiseScores, and both must agree exactly with one thread
 * and with four. The pair list and the matrix share one order, hypothesis by hypothesis, so a
 * single index addresses both.
 */
#include "stats/pairwise.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "metrics/bleu.h"
#include "metrics/characTer.h"
#include "metrics/chrf.h"
#include "metrics/eed.h"
#include "metrics/jiwer.h"
#include "metrics/metricHarness.h"
#include "metrics/ribes.h"
#include "metrics/ter.h"
#include "util/support.h"

namespace quorvan {

namespace {

// Random sentences over a small vocabulary, so that pairs share words and n-grams.
std::vector<std::string> randomSentences(std::mt19937& random, size_t count) {
  const char* vocabulary[] = {"a", "b", "the", "cat", "sat", "on", "mat", "."};
  std::vector<std::string> sentences;
  for (size_t k = 0; k < count; ++k) {
    std::string sentence;
    // Lengths run from 0 to 8 words, so empty sentences can come up too.
    for (size_t n = random() % 9; n > 0; --n) {
      if (!sentence.empty()) sentence += ' ';
      sentence += vocabulary[random() % 8];
    }
    sentences.push_back(sentence);
  }
  return sentences;
}

// Every cell equals the metric's segment score of that pair scored alone, for every thread
// count.
TEST(PairwiseTest, CellsAreSentenceScores) {
  std::mt19937 random(28);
  const std::vector<std::string> hypTexts = randomSentences(random, 9);
  const std::vector<std::string> refTexts = randomSentences(random, 7);
  std::vector<Segment> pairs;
  for (const std::string& hyp : hypTexts) {
    // References vary fastest: with 7 of them, hypothesis 2 and reference 3 make pair 2 * 7 + 3 =
    // 17, which is also their cell in the matrix.
    for (const std::string& ref : refTexts) pairs.push_back({hyp.c_str(), {ref.c_str()}});
  }
  MetricRun alone(pairs);
  std::vector<const Metric*> metrics = {
      &alone.add<Bleu>("1-4"), &alone.add<ChrF>("6,2,2"),
      &alone.add<TER>(),       &alone.add<JiwerRate>(JiwerRate::Measure::MER),
      &alone.add<CharacTer>(), &alone.add<Eed>(),
      &alone.add<Ribes>(true)};
  alone.run();

  Words words;
  std::vector<const SentenceBlock<SimpleWord>*> hyps, refs;
  for (const std::string& text : hypTexts) hyps.push_back(words.sentence(text));
  for (const std::string& text : refTexts) refs.push_back(words.sentence(text));
  for (const Metric* metric : metrics) {
    for (unsigned threads : {1u, 4u}) {
      // Filled with -1 so that a cell left unwritten does not pass for a score of 0.
      std::vector<double> matrix(hyps.size() * refs.size(), -1);
      pairwiseScores(*metric, hyps, refs, threads, matrix.data());
      for (size_t k = 0; k < pairs.size(); ++k) {
        ASSERT_EQ(matrix[k], alone.segmentScore(*metric, k))
            << toUtf8(metric->getName()) << ", pair " << k << ", threads " << threads;
      }
    }
  }
}

}  // namespace

}  // namespace quorvan
