#pragma once

#include <memory>
#include <string>
#include <vector>

#include "corpus.h"
#include "inputParser.h"
#include "metrics/synonyms.h"
#include "results.h"
#include "runSettings.h"
#include "segmentStatistics.h"
#include "sentenceTokenizer.h"
#include "textStore.h"
#include "translation.h"
#include "wordStorage.h"

// One evaluation: it owns the settings, the words, the translations, every metric's
// per-segment statistics and the results. Runs share nothing, so several can live in
// one process.
class Run : private RunResources {
 public:
  explicit Run(RunSettings settings);
  ~Run() override;
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  // Reads every candidate and reference file, lines them up, and finds the baseline of
  // the paired tests; 0 on success.
  int readInputFiles();
  // The statistics of every segment, then the totals and intervals; false when the
  // drawn samples could not be written.
  bool computeMTValues();

  const RunSettings& getSettings() const { return settings; }
  const Corpus& getCorpus() const { return corpus; }
  const RunResult& getResult() const { return result; }
  // In report order.
  const std::vector<Metric*>& getMetrics() const { return metrics; }
  const SegmentStatistics& getStatistics(size_t metric, size_t system) const {
    return statistics[metric * corpus.numOfCandidates + system];
  }

  // A later file of a directory continues the k-th translation of the earlier ones.
  static int mergeTranslations(CollectedTranslations& globalTrans,
                               CollectedTranslations& partialTrans);
  static int getDirFilenames(const std::string& dirName, std::vector<std::string>& fileNames);

 private:
  enum class Side { CANDIDATE, REFERENCE };
  std::unique_ptr<SentenceTokenizer> makeTokenizer();
  int readSide(Side side);
  int readCandTranslation(const std::string& fileName, InputFile& stream,
                          CollectedTranslations& translations, bool recordNames);
  int readRefTranslation(InputFile& stream, CollectedTranslations& translations);
  void recordSystemName(string_T name);
  int checkTranslations();
  void orderTranslations();
  int choosePairedBaseline();

  void computeStatistics();
  void computeTotals();
  bool computeIntervals();
  void computePairedTests();

  const SynonymMap& synonyms() override;
  WordStorage& words() override { return wordStorage; }

  RunSettings settings;
  std::vector<Metric*> metrics;
  WordStorage wordStorage;
  TextStore segmentTexts;
  WordRecords wordRecords;
  Placeholders placeholders;
  ReadContext readContext;
  std::unique_ptr<InputParser> inputParser;
  std::unique_ptr<SentenceTokenizer> sTokenizer;
  CollectedTranslations candidateTr;
  CollectedTranslations referenceTr;
  Corpus corpus;
  std::unique_ptr<SynonymMap> synonymMap;
  // Per metric, then per system.
  std::vector<SegmentStatistics> statistics;
  RunResult result;
  size_t pairedBaseline = 0;
};
