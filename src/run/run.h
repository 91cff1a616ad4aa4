#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "input/inputCollector.h"
#include "input/inputParser.h"
#include "metrics/importedScores.h"
#include "metrics/synonyms.h"
#include "run/runSettings.h"
#include "stats/results.h"
#include "stats/segmentStatistics.h"
#include "text/corpus.h"
#include "text/textStore.h"
#include "text/translation.h"
#include "text/wordStorage.h"
#include "tokenizers/sentenceTokenizer.h"

namespace quorvan {

// One evaluation: it owns the settings, the words, the translations, every metric's
// per-segment statistics and the results. Runs share nothing, so several can live in
// one process.
class Run : private RunResources {
 public:
  // Warnings go to messages as they happen; what ends the run is thrown as a Refusal. A
  // progress line, when given, is told of each phase and how far it is.
  Run(RunSettings settings, std::ostream& messages, ProgressLine* progress = nullptr);
  ~Run() override;
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  // Reads every candidate and reference file, lines them up, and finds the baseline of
  // the paired tests. Where nothing reads more than the totals of plain-text files, it
  // scores them as it reads them instead, window by window, and keeps only the totals.
  void readInputFiles();
  // One stream of segments given as text instead of a file: a candidate system or a
  // reference set, one UTF-8 segment per entry.
  struct TextStream {
    std::string name;
    std::vector<std::string_view> segments;
  };
  // Reads the streams as plain text, through the same folding, tokenizers and interning as
  // files, the candidates named by their names.
  void readTexts(const std::vector<TextStream>& candidates,
                 const std::vector<TextStream>& references);
  // The statistics of every segment, then the totals and intervals.
  void computeMTValues();
  // Each line of a plain-text file beside the inputs (a source, a training corpus, a
  // frequency list), with a tokenizer that folds and splits like the references'; a file
  // that cannot be read or is not UTF-8 ends the run with a Refusal.
  void readPlainFile(const std::string& path,
                     const std::function<void(stringView_T, SentenceTokenizer&)>& onLine);

  // --pairwise: reads the one candidate and the one reference file, of any lengths, and
  // scores every candidate segment against every reference segment alone with the one
  // metric: the matrix, row by candidate segment.
  struct PairwiseMatrix {
    std::vector<double> values;
    size_t rows = 0;
    size_t columns = 0;
  };
  PairwiseMatrix computePairwise();

  const RunSettings& getSettings() const { return settings; }
  // The input was scored window by window as it was read; the corpus was never held.
  bool scoredAsRead() const { return streamed; }
  const Corpus& getCorpus() const { return corpus; }
  const RunResult& getResult() const { return result; }
  // In report order.
  const std::vector<Metric*>& getMetrics() const { return metrics; }
  // Kept only where something after the totals reads them: -v, intervals, paired tests,
  // --runs, the analysis.
  const SegmentStatistics& getStatistics(size_t metric, size_t system) const {
    return statistics[metric * corpus.numOfCandidates + system];
  }

 private:
  void collectInput();
  bool streamsInput() const;
  bool evaluateStreamed();
  void lineUp();
  void takeSystemNames();
  void finishSystemNames();
  void stemMeteorLemmas();
  void checkTranslations();
  void orderTranslations();
  void warnOfSameNames() const;
  void choosePairedBaseline();
  void nameRuns();
  void groupRuns();
  void applySystemNames();
  void readImportedScores(const std::vector<string_T>& candidateNames);

  bool keepsSegmentStatistics() const;
  void computeStatistics();
  void computeTotals();
  void computeIntervals();
  void warnOfLittlePower() const;
  void computePairedTests();
  void computeRuns();

  const SynonymMap& synonyms() override;
  WordStorage& words() override { return wordStorage; }
  unsigned threads() const override { return threadCount; }
  std::string referenceSource(size_t reference) const override;

  RunSettings settings;
  std::vector<std::unique_ptr<Metric>> ownedMetrics;
  std::ostream& messages;
  ProgressLine* progress;
  unsigned threadCount;
  std::vector<Metric*> metrics;
  // The metrics computed from the text, before the imported ones in metrics.
  size_t textMetrics = 0;
  // In metrics after the text metrics, in --scores order.
  std::vector<const ImportedScores*> importedMetrics;
  WordStorage wordStorage;
  WordRecords wordRecords;
  Placeholders placeholders;
  ReadContext readContext;
  InputCollector collector;
  CollectedInput input;
  Corpus corpus;
  std::unique_ptr<SynonymMap> synonymMap;
  // Per metric, then per system; totals holds their sums where they are not kept.
  std::vector<SegmentStatistics> statistics;
  std::vector<std::vector<double>> totals;
  // The input was scored as it was read; the segments' warnings wait for their turn.
  bool streamed = false;
  std::string streamedWarnings;
  RunResult result;
  size_t pairedBaseline = 0;
  // --names of systems of several runs, one per system.
  std::vector<string_T> runSystemNames;
};

}  // namespace quorvan
