#pragma once

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/corpus.h"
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
  explicit Run(RunSettings settings);
  ~Run() override;
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  // Reads every candidate and reference file, lines them up, and finds the baseline of
  // the paired tests; 0 on success.
  int readInputFiles();
  // One stream of segments given as text instead of a file: a candidate system or a
  // reference set, one UTF-8 segment per entry.
  struct TextStream {
    std::string name;
    std::vector<std::string_view> segments;
  };
  // Reads the streams as plain text, through the same folding, tokenizers and interning as
  // files, the candidates named by their names; 0 on success. Throws std::invalid_argument
  // when a segment is not valid UTF-8.
  int readTexts(const std::vector<TextStream>& candidates,
                const std::vector<TextStream>& references);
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
  // The entries of a directory but "." and "..", sorted; false when it cannot be opened.
  static bool listDirectory(const std::string& dirName, std::vector<std::string>& fileNames);

 private:
  enum class Side { CANDIDATE, REFERENCE };
  // One input file and what the stream form of the reader made of it.
  // A piece of a plain-text file, read on a thread of its own: the lines that start in
  // [begin, end), as a translation that the file's continues.
  struct FilePiece {
    uint64_t begin = 0;
    uint64_t end = 0;
    Translation<SimpleWord> translation;
    TextStore texts;
    std::string warnings;
    bool failed = false;  // the bytes could not be read, for the reason in failure
    std::string failure;
    size_t lines = 0;
    size_t invalidLine = 0;  // the first invalid sequence, counted in the piece; 0: none
    size_t invalidByte = 0;
  };
  struct FileReading {
    std::string path;
    bool standardInput = false;  // "-" among the candidates
    bool done = false;
    std::exception_ptr failure;  // the InputReadError that ended reading
    int code = 0;
    std::string warnings;  // printed when the file's turn comes
    CollectedTranslations translations;
    // The segment texts that the translations point into.
    std::vector<TextStore> texts = std::vector<TextStore>(1);
    uint64_t size = 0;
    std::vector<FilePiece> pieces;
  };
  // One input argument: a file, or a directory listed once before anything is read.
  struct InputArgument {
    std::string argument;
    bool listed = true;
    std::vector<std::string> entries;
    std::vector<FileReading> files;
  };
  std::vector<InputArgument> listInputs(Side side) const;
  // False, after a message, when tree-layer files have no converter to run.
  bool convertAhead(const std::vector<InputArgument>& candidates,
                    const std::vector<InputArgument>& references);
  void readAhead(std::vector<InputArgument>& candidates, std::vector<InputArgument>& references);
  // Safe on several threads at once, each with its own file.
  void readStreamForm(FileReading& file, bool regularOnly);
  void readPiece(const FileReading& file, FilePiece& piece);
  static void joinPieces(FileReading& file);
  // A tokenizer of its own for each file, which keeps the segment texts in texts.
  std::unique_ptr<SentenceTokenizer> makeTokenizer(TextStore& texts);
  int readSide(Side side, std::vector<InputArgument>& inputs);
  int readCandTranslation(const std::string& fileName, FileReading& file, bool recordNames);
  int readRefTranslation(FileReading& file);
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
  unsigned threads() const override { return threadCount; }

  RunSettings settings;
  unsigned threadCount;
  std::vector<Metric*> metrics;
  WordStorage wordStorage;
  // Per input file: the texts of its segments.
  std::vector<TextStore> segmentTexts;
  WordRecords wordRecords;
  Placeholders placeholders;
  ReadContext readContext;
  std::unique_ptr<InputParser> inputParser;
  CollectedTranslations candidateTr;
  CollectedTranslations referenceTr;
  Corpus corpus;
  std::unique_ptr<SynonymMap> synonymMap;
  // Per metric, then per system.
  std::vector<SegmentStatistics> statistics;
  RunResult result;
  size_t pairedBaseline = 0;
};

}  // namespace quorvan
