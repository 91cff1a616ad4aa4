#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "metrics/metric.h"
#include "run/metricConventions.h"
#include "run/run.h"
#include "run/runSettings.h"
#include "text/wordStorage.h"

namespace quorvan {

class Nist;
class SegmentEvaluator;
class TokenizerResources;

// What a scorer is built from, in the command line's terms: metric settings as "bleu",
// "bleu:1-2", "fmeasure:3,1" ("--bleu 1-2" and so on), and the values of -s,
// --unicode-lowercase, --tokenizer (or "mteval" for -T), --threads and --seed as their
// option texts.
struct ScorerSettings {
  std::vector<std::string> metrics;
  bool caseSensitive = false;
  bool unicodeLowercase = false;
  std::optional<std::string> tokenizer;
  std::optional<std::string> threads;
  std::optional<std::string> seed;
  // Further long options of the command line with their values, applied in this order
  // ("--profile" "sacrebleu", "--ter-case-sensitive" without a value, ...).
  std::vector<std::pair<std::string, std::optional<std::string>>> options;
};

// One metric's result for one system, as the command line's JSON gives it.
struct CorpusScore {
  std::string metric;  // the report's name, such as "BLEU_1-2"
  bool lowerIsBetter = false;
  double score = 0;
  std::optional<std::pair<double, double>> interval;
  Details details;
  std::string signature;
};

// NIST's information weights, fitted once, by the text of their words: the longest n-gram
// they were fitted for, the reference words they weigh against, the references per
// segment, the words of the n-grams, then every n-gram after its prefix (the prefix's
// place, -1 for a unigram), its last word's place in words and the reference sentences
// that hold it, from which its weight follows.
struct NistWeights {
  int longestNgram = 0;
  int referenceWords = 0;
  int referencesPerSegment = 0;
  std::vector<std::string> words;
  std::vector<int64_t> prefix;
  std::vector<uint32_t> word;
  std::vector<int32_t> sentences;
};

// The paired tests a scorer runs over given systems, in the command line's terms: the values of
// --paired-bs, --paired-ar, --baseline, --correction and --alpha as their option texts, and
// --paired-all; scores holds metrics computed elsewhere, each as NAME[:lower] (as --scores takes
// it) and its segment scores per system in the systems' order.
struct PairedRequest {
  std::optional<std::string> bootstrapSamples;
  std::optional<std::string> randomizationTrials;
  std::optional<std::string> baseline;
  bool everyPair = false;
  std::optional<std::string> correction;
  std::optional<std::string> alpha;
  std::vector<std::pair<std::string, std::vector<std::vector<double>>>> scores;
  // --runs, -conf (the resamples per run) and --names (one per system of runs).
  std::optional<std::string> runs;
  std::optional<std::string> resamples;
  std::vector<std::string> names;
};

// Segments of one stream, UTF-8, one entry each.
using TextSegments = std::vector<std::string_view>;

// The command line's metrics applied to segments given as text: whole corpora as a run
// scores them, and single segments, per-segment statistics and their sums for callers that
// loop or shard. Metrics are listed in the order given; every refusal throws a Refusal
// with the command line's message. All members may be called from several threads at once.
class Scorer {
 public:
  explicit Scorer(ScorerSettings settings);
  ~Scorer();
  Scorer(const Scorer&) = delete;
  Scorer& operator=(const Scorer&) = delete;

  // Where a metric's statistics lie in a row of all metrics' statistics side by side.
  struct Layout {
    std::string name;
    bool lowerIsBetter = false;
    size_t first = 0;
    size_t width = 0;
  };
  const ScorerSettings& getSettings() const { return given; }
  const std::vector<Layout>& layout() const { return columns; }
  size_t statisticsWidth() const { return width; }

  // Every system against the references as the command line scores them (NIST weighs by
  // these references): per system, per metric. samples and level are the values of -conf
  // and -cl. Systems are named candidate streams; lengths must agree.
  std::vector<std::vector<CorpusScore>> corpus(const std::vector<Run::TextStream>& systems,
                                               const std::vector<TextSegments>& references,
                                               const std::string& samples,
                                               const std::optional<std::string>& level) const;

  // The paired tests of the systems, with the extra scores as metrics after the scorer's own:
  // the command line's JSON document for the same settings.
  std::string pairedTests(const std::vector<Run::TextStream>& systems,
                          const std::vector<TextSegments>& references,
                          const PairedRequest& request) const;

  // Each system's statistics, segments x statisticsWidth(), written to out[system].
  void statistics(const std::vector<Run::TextStream>& systems,
                  const std::vector<TextSegments>& references, std::span<double* const> out);
  // Each system's segment scores, segments x metrics, written to out[system].
  void sentences(const std::vector<Run::TextStream>& systems,
                 const std::vector<TextSegments>& references, std::span<double* const> out);
  // One segment's scores, one per metric.
  std::vector<double> sentence(std::string_view hypothesis, const TextSegments& references);
  // The segment score of metric m for every hypothesis against every reference alone, row by
  // hypothesis, written to out (hypotheses.size() x references.size()), on every thread.
  void pairwise(const TextSegments& hypotheses, const TextSegments& references, size_t m,
                double* out);
  // The scores of statistics summed over any segments, one per metric.
  std::vector<double> scoreStatistics(std::span<const double> sums) const;

  // NIST's weights from every reference of the corpus, for the segment-level calls;
  // nothing without a NIST metric.
  void fitReferences(const std::vector<TextSegments>& references);
  // False while a NIST metric has no weights.
  bool hasWeights() const;
  // Per NIST metric in the given order, all taken at one moment; nothing while a NIST
  // metric has no weights (empty without NIST).
  std::optional<std::vector<NistWeights>> savedWeights() const;
  void loadWeights(const std::vector<NistWeights>& weights);

 private:
  struct Worker;

  // Both with weightsLock held.
  void requireWeights() const;
  // Refuses more references than a metric's definition knows.
  void checkReferenceCount(size_t count) const;
  bool weightsReady() const;
  // Every segment of every system against its references, on the worker threads:
  // emit(system, segment, statistics side by side).
  template <class Emit>
  void forEachSegment(const std::vector<Run::TextStream>& systems,
                      const std::vector<TextSegments>& references, Emit emit);
  std::unique_ptr<Worker> takeWorker();
  void giveBack(std::unique_ptr<Worker> worker);
  // A tokenizer of every text form the metrics read, interning into `into`; it keeps the
  // texts in texts.
  std::unique_ptr<SentenceTokenizer> makeTokenizer(WordStorage& into, TextStore& texts);

  ScorerSettings given;
  RunSettings settings;
  std::vector<std::unique_ptr<Metric>> ownedMetrics;
  std::vector<Metric*> metrics;
  std::vector<size_t> reportIndex;  // per metric, its place in a run's report
  std::vector<Layout> columns;
  size_t width = 0;
  unsigned threadCount = 1;
  std::vector<Nist*> nistMetrics;
  std::unique_ptr<SegmentEvaluator> evaluator;
  TextFormPlan forms;
  std::unique_ptr<TokenizerResources> tokenizerResources;
  bool fitted = false;
  WordStorage words;
  // Held exclusively while NIST's weights change, shared while anything reads them.
  mutable std::shared_mutex weightsLock;
  std::mutex poolLock;
  std::vector<std::unique_ptr<Worker>> idleWorkers;
};

}  // namespace quorvan
