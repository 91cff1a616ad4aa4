#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "metrics/metric.h"
#include "stats/analysis/bucketing.h"
#include "stats/analysis/ngramCounts.h"
#include "stats/analysis/wordAccuracy.h"
#include "stats/segmentStatistics.h"
#include "text/corpus.h"

namespace quorvan {

// One metric's corpus score over the segments of one bucket; the interval only with
// bootstrap samples, and no score at all for an empty bucket.
struct BucketScore {
  std::optional<double> score;
  bool hasInterval = false;
  double lower = 0;
  double upper = 0;
};

// The segments of one system sorted into buckets, with per bucket the segment indices
// and, for the reference-length buckets, every metric's score (per bucket, per metric).
struct SegmentBuckets {
  std::vector<std::vector<unsigned>> segments;
  std::vector<std::vector<BucketScore>> scores;
};

struct SystemAnalysis {
  std::vector<WordAccuracyCounts> wordAccuracy;
  SegmentBuckets byReferenceLength;
  SegmentBuckets byLengthDifference;
  SegmentBuckets bySentenceScore;
  // Sentence BLEU of every segment, 0–100.
  std::vector<double> sentenceScores;
};

// An n-gram matched by one of the two compared systems: the sums of its clipped counts,
// its salience (m1 + 1) / (m1 + m2 + 2), and the segments where the two counts differ.
struct NgramDifference {
  std::string text;
  int order = 0;
  long long first = 0;
  long long second = 0;
  double salience = 0;
  std::vector<unsigned> segments;
};

// A word of an example: its text, whether it matches the reference (for a reference word:
// whether the first, the second candidate matches it), and whether the other candidate's
// word diff keeps it.
struct ShownWord {
  std::string text;
  bool matchedByFirst = false;
  bool matchedBySecond = false;
  bool inOtherCandidate = true;
};

struct Example {
  unsigned segment = 0;
  double firstScore = 0;
  double secondScore = 0;
  std::vector<ShownWord> reference;
  std::vector<ShownWord> first;
  std::vector<ShownWord> second;
};

// What no metric looks at, per system: the segments of each finding.
struct SegmentChecks {
  std::vector<unsigned> empty;
  std::vector<unsigned> sameAsSource;
  std::vector<unsigned> sameAsOtherReference;
  std::vector<unsigned> lengthRatio;
  std::vector<unsigned> otherScript;
};

// Everything the analyses found, as data for the writers.
struct Analysis {
  std::vector<std::string> metricNames;
  std::vector<bool> lowerIsBetter;
  std::vector<std::string> systemNames;
  unsigned segments = 0;
  bool sourceGiven = false;
  bool intervals = false;
  Bucketing frequency = frequencyBucketing();
  Bucketing referenceLength = referenceLengthBucketing();
  Bucketing lengthDifference = lengthDifferenceBucketing();
  Bucketing sentenceScore = sentenceScoreBucketing();
  BleuSmoothing sentenceSmoothing = ADD_ONE_SMOOTHING;
  std::vector<SystemAnalysis> systems;
  std::vector<SegmentChecks> checks;
  // The two compared systems.
  size_t first = 0;
  size_t second = 0;
  std::vector<NgramDifference> highestSalience;
  std::vector<NgramDifference> lowestSalience;
  // Where the first beats the second most, then the other way round.
  std::vector<Example> firstBetter;
  std::vector<Example> secondBetter;
  // The per-segment view of the compared systems: texts, and per metric the scores of the
  // first and the second.
  std::vector<std::string> referenceTexts;
  std::vector<std::string> firstTexts;
  std::vector<std::string> secondTexts;
  std::vector<std::vector<double>> firstSegmentScores;
  std::vector<std::vector<double>> secondSegmentScores;
};

// What the analyses read: the corpus, the run's metrics in report order with their
// per-segment statistics, the frequencies, and the source sentences when given.
struct AnalysisInput {
  const Corpus& corpus;
  const std::vector<string_T>& systemNames;
  std::span<Metric* const> metrics;
  std::function<const SegmentStatistics&(size_t metric, size_t system)> statistics;
  const WordFrequencies& frequencies;
  const std::vector<std::span<const SimpleWord>>* source = nullptr;
};

struct AnalysisSettings {
  size_t first = 0;
  size_t second = 1;
  size_t examples = 10;
  // Bootstrap samples per bucket score (0: none) and per mille cut from each end.
  int bootstrapSize = 0;
  int confLevel = 0;
  unsigned seed = 12345;
  unsigned threads = 1;
  // The rule of the sentence BLEU that buckets segments and picks the examples.
  BleuSmoothing sentenceSmoothing = ADD_ONE_SMOOTHING;
};

Analysis analyse(const AnalysisInput& input, const AnalysisSettings& settings);

// The sentence's words joined with one space, in UTF-8.
std::string sentenceText(std::span<const SimpleWord> words);

}  // namespace quorvan
