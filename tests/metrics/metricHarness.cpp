/*
 * Scores small corpora written as string literals. Texts are split into interned words and become
 * corpus sentences, with a single candidate per segment; the metrics are then prepared, and one
 * evaluator pass fills a table of statistics per metric. The score queries read those tables, so
 * they need run() first.
 */
#include "metrics/metricHarness.h"

#include <algorithm>
#include <sstream>

#include "metrics/segmentEvaluator.h"
#include "util/support.h"

namespace quorvan {

SentenceBlock<SimpleWord>* Words::sentence(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    // Without another blank, find() gives npos and min() cuts it to the text's length, so the last
    // word is taken too. In "a  b" the second pass has end == i == 2 and adds nothing.
    size_t end = std::min(text.find(' ', i), text.size());
    if (end > i) sentences.addWord(wordStorage.addWord(adjustType(text.substr(i, end - i))));
    i = end + 1;
  }
  return &sentences.finishSentence(texts.keep(adjustType(text)));
}

MetricRun::MetricRun(const std::vector<Segment>& segments) {
  for (const Segment& segment : segments) {
    corpus.candidates.add({words.sentence(segment.cand)});
    std::vector<const SentenceBlock<SimpleWord>*> refs;
    for (const char* ref : segment.refs) refs.push_back(words.sentence(ref));
    corpus.references.add(refs);
  }
  corpus.numOfSentences = static_cast<unsigned>(segments.size());
  corpus.numOfCandidates = 1;
}

void MetricRun::run() {
  TestResources resources(words.storage());
  std::vector<Metric*> running;
  for (auto& metric : metrics) {
    metric->prepare(corpus, resources);
    running.push_back(metric.get());
  }
  std::ostringstream warnings;
  // The evaluator gets the metrics in their stored order, and of() relies on stats[m] belonging to
  // metrics[m].
  stats = SegmentEvaluator(running).evaluateCorpus(corpus, PLAIN_SENTENCES, 1, warnings);
}

const SegmentStatistics& MetricRun::of(const Metric& metric) const {
  for (size_t m = 0; m < metrics.size(); ++m) {
    // Compared by address: an equal metric built elsewhere is not found, only the object that
    // add() returned.
    if (metrics[m].get() == &metric) return stats[m];
  }
  throw std::logic_error("metric not in this run");
}

double MetricRun::total(const Metric& metric) const { return metric.score(sums(metric).data()); }

std::vector<double> MetricRun::sums(const Metric& metric) const {
  std::vector<double> summed(metric.statisticsSize());
  of(metric).sum(summed.data());
  return summed;
}

double MetricRun::segmentScore(const Metric& metric, size_t segment) const {
  return metric.segmentScore(of(metric).row(segment));
}

const double* MetricRun::statistics(const Metric& metric, size_t segment) const {
  return of(metric).row(segment);
}

double MetricRun::sample(const Metric& metric, const std::vector<int>& draws) const {
  std::vector<double> sums(metric.statisticsSize());
  of(metric).weightedSum(draws, sums.data());
  return metric.score(sums.data());
}

std::vector<double> concat(std::initializer_list<std::vector<double>> parts) {
  std::vector<double> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

}  // namespace quorvan
