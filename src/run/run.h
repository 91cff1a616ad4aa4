#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/corpus.h"
#include "input/inputCollector.h"
#include "input/inputParser.h"
#include "metrics/synonyms.h"
#include "stats/results.h"
#include "run/runSettings.h"
#include "stats/segmentStatistics.h"
#include "tokenizers/sentenceTokenizer.h"
#include "text/textStore.h"
#include "text/translation.h"
#include "text/wordStorage.h"

namespace quorvan {

// One evaluation: it owns the settings, the words, the translations, every metric's
// per-segment statistics and the results. Runs share nothing, so several can live in
// one process.
class Run : private RunResources {
 public:
  // Warnings go to messages as they happen; what ends the run is thrown as a Refusal.
  Run(RunSettings settings, std::ostream& messages);
  ~Run() override;
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  // Reads every candidate and reference file, lines them up, and finds the baseline of
  // the paired tests.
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

  const RunSettings& getSettings() const { return settings; }
  const Corpus& getCorpus() const { return corpus; }
  const RunResult& getResult() const { return result; }
  // In report order.
  const std::vector<Metric*>& getMetrics() const { return metrics; }
  const SegmentStatistics& getStatistics(size_t metric, size_t system) const {
    return statistics[metric * corpus.numOfCandidates + system];
  }

 private:
  void lineUp();
  void checkTranslations();
  void orderTranslations();
  void choosePairedBaseline();

  void computeStatistics();
  void computeTotals();
  void computeIntervals();
  void warnOfLittlePower() const;
  void computePairedTests();

  const SynonymMap& synonyms() override;
  WordStorage& words() override { return wordStorage; }
  unsigned threads() const override { return threadCount; }

  RunSettings settings;
  std::vector<std::unique_ptr<Metric>> ownedMetrics;
  std::ostream& messages;
  unsigned threadCount;
  std::vector<Metric*> metrics;
  WordStorage wordStorage;
  WordRecords wordRecords;
  Placeholders placeholders;
  ReadContext readContext;
  InputCollector collector;
  CollectedInput input;
  Corpus corpus;
  std::unique_ptr<SynonymMap> synonymMap;
  // Per metric, then per system.
  std::vector<SegmentStatistics> statistics;
  RunResult result;
  size_t pairedBaseline = 0;
};

}  // namespace quorvan
