/*
 * Feeds n-gram and unigram metrics a small corpus kept in static members of Metric. Building a run
 * resets those statics and fills them, run() reads them, and destroying the run resets them again.
 * Since they are shared, a second run built while the first is alive wipes the first one's
 * references and candidates.
 */
#include "metrics/ngramHarness.h"

#include <algorithm>

#include "metrics/nist.h"
#include "quorvan.h"
#include "support.h"

SentenceBlock<SimpleWord>* Words::sentence(std::string_view text) {
  // Each block has its own allocation, so the pointers handed out stay valid when the vector
  // grows.
  auto& sentence = sentences.emplace_back(std::make_unique<SentenceBlock<SimpleWord>>());
  size_t i = 0;
  while (i < text.size()) {
    size_t end = std::min(text.find(' ', i), text.size());
    if (end > i) sentence->addWordPtr(storage.addWord(adjustType(text.substr(i, end - i))));
    i = end + 1;
  }
  return sentence.get();
}

void resetRunState() {
  Metric::references.clear();
  Metric::candidates.clear();
  Metric::numOfSentences = 0;
  Metric::numOfCandidates = 0;
  Metric::bootstrapSize = 0;
  Metric::bootstrapSentences.clear();
  NgramMetric::globalMaxNgramLength = 0;
  Nist::computeNist = false;
  Quorvan::verbose = 0;
}

NgramRun::NgramRun(const std::vector<Segment>& segments) {
  resetRunState();
  for (const Segment& segment : segments) {
    cands.push_back(words.sentence(segment.cand));
    vectSb& refs = Metric::references.emplace_back();
    for (const char* ref : segment.refs) refs.push_back(words.sentence(ref));
    Metric::candidates.push_back({cands.back()});
  }
  Metric::numOfSentences = static_cast<unsigned>(segments.size());
  Metric::numOfCandidates = 1;
  // One empty list of draws per segment; useSamples() replaces the whole vector.
  Metric::bootstrapSentences.assign(segments.size(), {});
}

NgramRun::~NgramRun() { resetRunState(); }

void NgramRun::useSamples(int samples, std::vector<std::vector<std::pair<int, int>>> draws) {
  Metric::bootstrapSize = samples;
  Metric::bootstrapSentences = std::move(draws);
}

void NgramRun::run() {
  std::vector<Metric*> all;
  for (auto& metric : ngramMetrics) all.push_back(metric.get());
  for (auto& metric : unigramMetrics) all.push_back(metric.get());
  // Every metric is set up before the first segment is dispatched, since each update() call takes
  // all the metrics together.
  for (Metric* metric : all) {
    metric->addMetricInfos(1);
    metric->initBootstrapVector();
    metric->initialize();
  }
  for (size_t i = 0; i < cands.size(); ++i) {
    dispatch.update(*cands[i], Metric::references[i], ngramMetrics, unigramMetrics,
                    static_cast<int>(i), 0);
  }
  for (Metric* metric : all) metric->computeRating();
}
