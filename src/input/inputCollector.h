#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "input/inputParser.h"
#include "run/metricConventions.h"
#include "run/runSettings.h"
#include "text/textStore.h"
#include "text/translation.h"
#include "text/wordStorage.h"
#include "tokenizers/sentenceTokenizer.h"

namespace quorvan {

class TokenizerResources;

// The candidate systems' names in input order, without a ".ldr" ending, and the longest
// name as given.
struct SystemNames {
  std::vector<string_T> names;
  size_t longest = 0;
  void record(string_T name);
};

// Everything the input files gave: both sides' translations, the segment texts they point
// into, and the systems' names.
struct CollectedInput {
  CollectedTranslations candidates;
  CollectedTranslations references;
  std::vector<TextStore> texts;
  SystemNames systemNames;
};

// Reads every candidate and reference argument of the settings: lists directories, starts
// tree-layer conversions and reads regular files ahead on worker threads, then takes each
// file in its turn, printing what it printed, and merges a directory's files into one
// document. The translations keep pointing into the reader's word records, so the
// collector lives as long as what it collected.
class InputCollector {
 public:
  // What reading prints on the way (directory listings, file warnings) goes to messages;
  // a progress line, when given, is told of every file or piece read or converted.
  InputCollector(const RunSettings& settings, unsigned threads, const ReadContext& context,
                 WordStorage& words, std::ostream& messages, ProgressLine* progress = nullptr);
  ~InputCollector();
  InputCollector(const InputCollector&) = delete;
  InputCollector& operator=(const InputCollector&) = delete;

  // Everything read into `into`; throws a Refusal when a file ends the run.
  void collect(CollectedInput& into);
  // A tokenizer for segments read outside the files, which keeps their texts in texts: one
  // form of each segment per distinct text form of the metrics.
  std::unique_ptr<SentenceTokenizer> makeTokenizer(TextStore& texts) const;
  // The text forms the tokenizers read, and which metric reads which.
  const TextFormPlan& textForms() const { return plan; }

  // A later file of a directory continues the k-th translation of the earlier ones.
  static int mergeTranslations(CollectedTranslations& globalTrans,
                               CollectedTranslations& partialTrans, std::ostream& messages);
  // The entries of a directory but "." and "..", sorted; false when it cannot be opened.
  static bool listDirectory(const std::string& dirName, std::vector<std::string>& fileNames);

 private:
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
  // One input file and what the stream form of the reader made of it. It lives from the
  // batch that reads it until its turn is over.
  struct FileReading {
    std::string path;
    Side side = Side::CANDIDATE;
    bool standardInput = false;  // "-" among the candidates
    bool done = false;
    std::exception_ptr failure;  // the InputReadError that ended reading
    ReadOutcome code = ReadOutcome::READ;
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
    Side side = Side::CANDIDATE;
    bool directory = false;
    bool listed = true;
    std::vector<std::string> entries;
    // Per file, the bytes of a regular plain-text file, which is read in pieces; else 0.
    std::vector<uint64_t> sizes;
    size_t fileCount() const { return directory ? entries.size() : 1; }
    std::string path(size_t k) const { return directory ? argument + "/" + entries[k] : argument; }
    bool standardInput() const { return !directory && side == Side::CANDIDATE && argument == "-"; }
  };
  // Where the files are read ahead of their turn, in input order: a batch at a time, so
  // that what reading a file holds beside its segments lives only until its turn.
  struct ReadAheadQueue {
    std::vector<const InputArgument*> arguments;  // the candidates', then the references'
    size_t argument = 0;                          // the next file to read
    size_t file = 0;
    uint64_t pieceBytes = 0;
    std::deque<FileReading> ready;
  };
  std::vector<InputArgument> listInputs(Side side) const;
  // Throws a Refusal when tree-layer files have no converter to run.
  void convertAhead(const std::vector<InputArgument>& candidates,
                    const std::vector<InputArgument>& references);
  void planReadAhead(std::vector<InputArgument>& candidates,
                     std::vector<InputArgument>& references);
  // The next file in input order, read already unless it is read in its turn.
  FileReading nextFile();
  void readBatch();
  // Safe on several threads at once, each with its own file.
  void readStreamForm(FileReading& file, bool regularOnly);
  void readPiece(const FileReading& file, FilePiece& piece);
  static void joinPieces(FileReading& file);
  // Keeps the texts that the file's translations point into for the run.
  void keepTexts(FileReading& file);
  void readSide(Side side, std::vector<InputArgument>& inputs);
  ReadOutcome readCandTranslation(const std::string& fileName, FileReading& file, bool recordNames);
  ReadOutcome readRefTranslation(FileReading& file);

  const RunSettings& settings;
  unsigned threadCount;
  const ReadContext& context;
  WordStorage& words;
  std::ostream& messages;
  ProgressLine* progress;
  std::unique_ptr<InputParser> inputParser;
  CollectedInput collected;
  ReadAheadQueue queue;
  // The texts of small files, copied here in their turn, so that no store per file stays.
  TextStore smallFileTexts;
  string_T decodedText;
  TextFormPlan plan;
  std::unique_ptr<TokenizerResources> resources;
};

}  // namespace quorvan
