/*
 * Builds the analysis of a run from its corpus and per-segment statistics: first the systems one
 * by one, then the two chosen ones against each other. The systems run in parallel, each writing
 * its own elements of vectors sized beforehand. The comparison has to follow them, because it
 * picks its examples by the sentence scores they leave in the analysis. Buckets hold segment
 * indices, and a bucket's metric score comes from the summed statistics rows of its segments.
 */
#include "stats/analysis/analysis.h"

#include "stats/analysis/examples.h"
#include "stats/analysis/ngramCounts.h"
#include "stats/analysis/ngramSalience.h"
#include "stats/analysis/segmentChecks.h"
#include "stats/bootstrap.h"
#include "util/parallel.h"
#include "util/support.h"

namespace quorvan {

namespace {

// Segment i into the bucket key(i) names.
template <class Key>
std::vector<std::vector<unsigned>> bucketed(const Bucketing& bucketing, unsigned segments,
                                            Key key) {
  // One list per label, so a bucket that no segment falls into stays as an empty list and the
  // positions still match the labels. The indices in a list ascend.
  std::vector<std::vector<unsigned>> buckets(bucketing.size());
  for (unsigned i = 0; i < segments; ++i) buckets[bucketing.bucketOf(key(i))].push_back(i);
  return buckets;
}

// A metric's score over some segments, every segment counted as often as it was drawn.
class BucketScorer {
 public:
  // Keeps references, so the metric and the statistics must outlive the scorer. The sums are one
  // buffer reused by every call, so a scorer belongs to a single thread.
  BucketScorer(const Metric& metric, const SegmentStatistics& statistics)
      : metric(metric), statistics(statistics), sums(statistics.getWidth()) {}

  // Sums the rows first and lets the metric score the sums, which is not the mean of segment
  // scores. draws goes by position in the bucket, not by segment index: for segments 4 and 9 with
  // draws 2 and 0, the sums are twice row 4. Null draws count every segment once.
  double score(const std::vector<unsigned>& segments, const std::vector<int>* draws) {
    std::fill(sums.begin(), sums.end(), 0.0);
    for (size_t k = 0; k < segments.size(); ++k) {
      const int weight = draws == nullptr ? 1 : (*draws)[k];
      if (weight == 0) continue;
      const double* row = statistics.row(segments[k]);
      for (size_t s = 0; s < sums.size(); ++s) sums[s] += weight * row[s];
    }
    return metric.score(sums.data());
  }

 private:
  const Metric& metric;
  const SegmentStatistics& statistics;
  std::vector<double> sums;
};

// Fills the scores per bucket, then per metric, with intervals when bootstrap samples are asked
// for. The segment lists must already be in place.
void scoreBuckets(const AnalysisInput& input, const AnalysisSettings& settings, size_t system,
                  SegmentBuckets& buckets) {
  const size_t metrics = input.metrics.size();
  buckets.scores.assign(buckets.segments.size(), std::vector<BucketScore>(metrics));
  std::vector<BucketScorer> scorers;
  for (size_t m = 0; m < metrics; ++m)
    scorers.emplace_back(*input.metrics[m], input.statistics(m, system));
  std::vector<int> draws;
  std::vector<std::vector<double>> samples(metrics);
  for (size_t b = 0; b < buckets.segments.size(); ++b) {
    const std::vector<unsigned>& segments = buckets.segments[b];
    // There is nothing to sum or to draw from here, so the entries keep their default of no score.
    if (segments.empty()) continue;
    for (size_t m = 0; m < metrics; ++m)
      buckets.scores[b][m].score = scorers[m].score(segments, nullptr);
    if (settings.bootstrapSize == 0) continue;
    // The same draws for every system: a bucket's segments depend on the references alone.
    SampleDrawer drawer(settings.seed + static_cast<unsigned>(b),
                        static_cast<unsigned>(segments.size()));
    // The lists are reused from bucket to bucket; without clearing, an interval would take in the
    // samples of the buckets before.
    for (auto& list : samples) list.clear();
    for (int sample = 0; sample < settings.bootstrapSize; ++sample) {
      // Zero counts again for every sample, as many as this bucket has segments.
      draws.assign(segments.size(), 0);
      drawer.draw(draws);
      // All metrics score the same draw, so their samples rest on the same resampled segments.
      for (size_t m = 0; m < metrics; ++m) samples[m].push_back(scorers[m].score(segments, &draws));
    }
    for (size_t m = 0; m < metrics; ++m) {
      BucketScore& score = buckets.scores[b][m];
      std::tie(score.lower, score.upper) = intervalOf(samples[m], settings.confLevel);
      score.hasInterval = true;
    }
  }
}

// Reads the shared analysis for its bucketings alone, since other threads may be filling its
// systems and checks meanwhile.
SystemAnalysis analyseSystem(const AnalysisInput& input, const AnalysisSettings& settings,
                             size_t system, const Analysis& analysis) {
  const Corpus& corpus = input.corpus;
  const unsigned segments = static_cast<unsigned>(corpus.candidates.size());
  SystemAnalysis out;
  out.wordAccuracy = wordAccuracy(corpus, system, input.frequencies);
  ClippedNgrams counts;
  out.sentenceScores.resize(segments);
  for (unsigned i = 0; i < segments; ++i) {
    // Matches and lengths are taken against the first reference, even where a segment has several.
    const auto candidate = corpus.candidates[i][system]->words;
    const auto reference = corpus.references[i][0]->words;
    counts.count(candidate, reference);
    out.sentenceScores[i] =
        sentenceBleu(counts, candidate.size(), reference.size(), settings.sentenceSmoothing);
  }
  auto referenceLength = [&](unsigned i) { return double(corpus.references[i][0]->words.size()); };
  out.byReferenceLength.segments = bucketed(analysis.referenceLength, segments, referenceLength);
  // Negative when the candidate is shorter: 12 words against 15 give -3, which lands in the bucket
  // labelled -3. The sizes are turned into doubles before subtracting, as unsigned sizes would
  // wrap.
  out.byLengthDifference.segments = bucketed(analysis.lengthDifference, segments, [&](unsigned i) {
    return double(corpus.candidates[i][system]->words.size()) - referenceLength(i);
  });
  // Needs the sentence scores filled by the loop above.
  out.bySentenceScore.segments =
      bucketed(analysis.sentenceScore, segments, [&](unsigned i) { return out.sentenceScores[i]; });
  // Only these buckets get metric scores; the other two bucketings keep just their segment lists.
  // They hold the same segments for every system, so the scores can be compared across systems.
  scoreBuckets(input, settings, system, out.byReferenceLength);
  return out;
}

void compare(const AnalysisInput& input, const AnalysisSettings& settings, Analysis& analysis) {
  const Corpus& corpus = input.corpus;
  const size_t first = settings.first, second = settings.second;
  SalienceLists lists = ngramDifferences(corpus, first, second);
  analysis.highestSalience = std::move(lists.highest);
  analysis.lowestSalience = std::move(lists.lowest);
  const std::vector<double>& one = analysis.systems[first].sentenceScores;
  const std::vector<double>& other = analysis.systems[second].sentenceScores;
  for (unsigned segment : exampleSegments(corpus, first, second, one, other, settings.examples)) {
    analysis.firstBetter.push_back(
        showExample(corpus, segment, first, second, one[segment], other[segment]));
  }
  // The swap affects only which segments are chosen. showExample still gets first before second,
  // so both lists show the systems in the same order.
  for (unsigned segment : exampleSegments(corpus, second, first, other, one, settings.examples)) {
    analysis.secondBetter.push_back(
        showExample(corpus, segment, first, second, one[segment], other[segment]));
  }
  for (size_t i = 0; i < corpus.candidates.size(); ++i) {
    analysis.referenceTexts.push_back(sentenceText(corpus.references[i][0]->words));
    analysis.firstTexts.push_back(sentenceText(corpus.candidates[i][first]->words));
    analysis.secondTexts.push_back(sentenceText(corpus.candidates[i][second]->words));
  }
  for (size_t m = 0; m < input.metrics.size(); ++m) {
    for (auto [system, scores] : {std::pair{first, &analysis.firstSegmentScores},
                                  std::pair{second, &analysis.secondSegmentScores}}) {
      const SegmentStatistics& statistics = input.statistics(m, system);
      // Appends a list of zeros, one per segment, and fills it in place, so the outer index stays
      // the metric's.
      std::vector<double>& list = scores->emplace_back(statistics.segments());
      for (size_t i = 0; i < list.size(); ++i) {
        list[i] = input.metrics[m]->segmentScore(statistics.row(i));
      }
    }
  }
}

}  // namespace

std::string sentenceText(std::span<const SimpleWord> words) {
  std::string text;
  for (SimpleWord word : words) {
    if (!text.empty()) text += ' ';
    appendUtf8(text, *word);
  }
  return text;
}

Analysis analyse(const AnalysisInput& input, const AnalysisSettings& settings) {
  Analysis analysis;
  for (const Metric* metric : input.metrics) {
    analysis.metricNames.push_back(toUtf8(metric->getName()));
    analysis.lowerIsBetter.push_back(metric->lowerIsBetter());
  }
  for (const string_T& name : input.systemNames) analysis.systemNames.push_back(toUtf8(name));
  const size_t systems = input.systemNames.size();
  analysis.segments = static_cast<unsigned>(input.corpus.candidates.size());
  analysis.sourceGiven = input.source != nullptr;
  analysis.intervals = settings.bootstrapSize > 0;
  analysis.first = settings.first;
  analysis.second = settings.second;
  analysis.sentenceSmoothing = settings.sentenceSmoothing;
  // Sized before the threads start, because growing the vectors later would move elements that
  // other threads are writing.
  analysis.systems.resize(systems);
  analysis.checks.resize(systems);
  const SegmentChecker checker(input.corpus, input.source);
  parallelFor(settings.threads, systems, [&](size_t system) {
    analysis.systems[system] = analyseSystem(input, settings, system, analysis);
    analysis.checks[system] = checker.check(system);
  });
  compare(input, settings, analysis);
  return analysis;
}

}  // namespace quorvan
