#include "run/run.h"

#include <dirent.h>
#include <malloc.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <stdexcept>
#include <tuple>

#include "stats/bootstrap.h"
#include "input/documentOrder.h"
#include "input/ldrInputParser.h"
#include "input/mtevalInputParser.h"
#include "stats/pairedTests.h"
#include "util/parallel.h"
#include "metrics/segmentEvaluator.h"
#include "util/support.h"
#include "tokenizers/segmentTokenizer.h"

namespace quorvan {

namespace {

template <class List>
void appendAll(List& target, List& source) {
  for (auto& translation : source) target.push_back(std::move(translation));
}

template <class List>
void appendFrom(const std::string& argument, List& target, List& source) {
  for (auto& translation : source) translation->source = argument;
  appendAll(target, source);
}

template <class List>
bool canContinue(const List& global, const List& partial) {
  return global.empty() || global.size() == partial.size();
}

template <class List>
void continueTranslations(List& global, List& partial) {
  if (global.empty()) {
    appendAll(global, partial);
    return;
  }
  for (size_t k = 0; k < partial.size(); ++k) {
    global[k]->append(std::move(*partial[k]));
  }
}

// Both sides stored, and every translation of both as long as the first candidate.
template <class List>
bool checkGroup(const List& candidates, const List& references, unsigned& sentences,
                unsigned& systems) {
  if (candidates.empty() || references.empty()) {
    std::cerr << "ERROR: No translations stored. Probably wrong input format\n";
    return false;
  }
  size_t count = candidates.front()->sentences.size();
  auto sameLength = [count](const auto& tr) { return tr->sentences.size() == count; };
  if (!std::all_of(candidates.begin(), candidates.end(), sameLength) ||
      !std::all_of(references.begin(), references.end(), sameLength)) {
    std::cerr << "ERROR: Translations don't have the same number of sentences\n"
              << "  sentences per file:";
    const char* separator = " ";
    for (const auto* list : {&candidates, &references}) {
      for (const auto& tr : *list) {
        std::cerr << separator << '\'' << toUtf8(escapeControls(adjustType(tr->source))) << "' "
                  << tr->sentences.size();
        separator = ", ";
      }
    }
    std::cerr << '\n';
    return false;
  }
  sentences = static_cast<unsigned>(count);
  systems = static_cast<unsigned>(candidates.size());
  return true;
}

void appendFamily(std::vector<Metric*>& metrics, const std::vector<std::unique_ptr<Metric>>& family) {
  for (const auto& metric : family) metrics.push_back(metric.get());
}

const char* const WORDNET_FILE = "../include/quorvan/wncze.xml";

// Why a file is refused before it is opened; empty when it may be opened. A directory's
// entries must be regular files: an entry can be anything, and opening a FIFO would wait
// for a writer forever.
std::string refusalOf(const std::string& path, bool directoryEntry) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    struct stat link {};
    const bool dangling = errno == ENOENT && ::lstat(path.c_str(), &link) == 0;
    return dangling ? "is a symbolic link to nothing" : "";
  }
  if (S_ISDIR(info.st_mode)) return directoryEntry ? "is a directory" : "is a directory (use -d)";
  if (directoryEntry && !S_ISREG(info.st_mode)) return "not a regular file";
  return {};
}

}  // namespace

Run::Run(RunSettings runSettings)
    : settings(std::move(runSettings)),
      threadCount(
          std::min(settings.threads != 0 ? settings.threads : availableCores(), MAX_THREADS)),
      readContext{wordStorage, wordRecords, placeholders, settings.storeTransl,
                  settings.caseSensitive, settings.joinDocs} {
  appendFamily(metrics, settings.ngramMetrics);
  appendFamily(metrics, settings.unigramMetrics);
  appendFamily(metrics, settings.distanceMetrics);
  appendFamily(metrics, settings.meteorMetrics);
  appendFamily(metrics, settings.leMetrics);
  switch (settings.reader) {
    case ReaderKind::PLAIN: inputParser = std::make_unique<NormalInputParser>(readContext); break;
    case ReaderKind::MTEVAL: inputParser = std::make_unique<MTevalInputParser>(readContext); break;
    case ReaderKind::LDR:
      inputParser = std::make_unique<LDRInputParser>(readContext, settings.ldrLayer);
      break;
  }
  result.segmentScores = settings.verbose == 1;
  result.rawSamples = settings.getBootstrap;
  result.bootstrapSize = settings.bootstrapSize;
  result.pairedBootstrapSize = settings.pairedBootstrapSize;
  result.pairedRandomizationTrials = settings.pairedRandomizationTrials;
}

std::unique_ptr<SentenceTokenizer> Run::makeTokenizer(TextStore& texts) {
  return makeSegmentTokenizer(settings, wordStorage, texts);
}

// The translations point into the words, and the metrics into both.
Run::~Run() {
  statistics.clear();
  metrics.clear();
  corpus = Corpus{};
  candidateTr = CollectedTranslations{};
  referenceTr = CollectedTranslations{};
}

int Run::readInputFiles() {
  placeholders.word = wordStorage.addWord(adjustType("##defWord##"));
  placeholders.meteorWord = wordRecords.meteorWord(placeholders.word, placeholders.word);
  SimpleWord p = placeholders.word;
  placeholders.node = wordRecords.node(p, p, p, p, p, std::vector<LEMetricWord*>{});
  std::vector<InputArgument> candidates = listInputs(Side::CANDIDATE);
  std::vector<InputArgument> references = listInputs(Side::REFERENCE);
  if (!convertAhead(candidates, references)) return 1;
  readAhead(candidates, references);
  if (int failed = readSide(Side::CANDIDATE, candidates); failed != 0) return failed;
  if (int failed = readSide(Side::REFERENCE, references); failed != 0) return failed;
  if (settings.joinDocs && orderDocuments(candidateTr.plain, referenceTr.plain) != 0) return 1;
  if (int failed = checkTranslations(); failed != 0) return failed;
  orderTranslations();
  return choosePairedBaseline();
}

int Run::readTexts(const std::vector<TextStream>& candidates,
                   const std::vector<TextStream>& references) {
  const size_t streams = candidates.size() + references.size();
  auto streamAt = [&](size_t k) -> const TextStream& {
    return k < candidates.size() ? candidates[k] : references[k - candidates.size()];
  };
  std::vector<std::unique_ptr<TranslationSimpleWords>> read(streams);
  std::vector<TextStore> texts(streams);
  parallelFor(threadCount, streams, [&](size_t k) {
    const TextStream& stream = streamAt(k);
    auto translation = std::make_unique<TranslationSimpleWords>();
    translation->source = stream.name;
    const std::unique_ptr<SentenceTokenizer> tokenizer = makeTokenizer(texts[k]);
    string_T line;
    for (std::string_view segment : stream.segments) {
      line.clear();
      if (!decodeUtf8(segment, line)) {
        throw std::invalid_argument("ERROR: A segment of '" + stream.name +
                                    "' is not valid UTF-8");
      }
      tokenizer->parseSentence(line, *translation);
    }
    read[k] = std::move(translation);
  });
  for (size_t k = 0; k < streams; ++k) {
    segmentTexts.push_back(std::move(texts[k]));
    if (k < candidates.size()) {
      recordSystemName(adjustType(streamAt(k).name));
      candidateTr.plain.push_back(std::move(read[k]));
    } else {
      referenceTr.plain.push_back(std::move(read[k]));
    }
  }
  if (int failed = checkTranslations(); failed != 0) return failed;
  orderTranslations();
  return choosePairedBaseline();
}

int Run::choosePairedBaseline() {
  if (!settings.pairedTests()) return 0;
  if (corpus.numOfCandidates < 2) {
    std::cerr << "ERROR: A paired test needs at least two candidate systems\n";
    return 1;
  }
  if (!settings.hasBaseline) return 0;
  const auto& names = result.systemNames;
  const auto found = std::find(names.begin(), names.end(), adjustType(settings.baselineName));
  if (found == names.end()) {
    std::cerr << "ERROR: Unknown baseline " << settings.baselineName << '\n';
    return 1;
  }
  pairedBaseline = static_cast<size_t>(found - names.begin());
  return 0;
}

std::vector<Run::InputArgument> Run::listInputs(Side side) const {
  const bool candidate = side == Side::CANDIDATE;
  const std::vector<std::string>& arguments =
      candidate ? settings.candidateFile : settings.referenceFile;
  std::vector<InputArgument> inputs(arguments.size());
  for (size_t k = 0; k < arguments.size(); ++k) {
    InputArgument& input = inputs[k];
    input.argument = arguments[k];
    if (!settings.dirInput) {
      FileReading& file = input.files.emplace_back();
      file.path = input.argument;
      file.standardInput = candidate && file.path == "-";
      continue;
    }
    input.listed = listDirectory(input.argument, input.entries);
    for (const std::string& entry : input.entries) {
      input.files.emplace_back().path = input.argument + "/" + entry;
    }
  }
  return inputs;
}

// Tree-layer files are converted before their turn comes, up to one converter per thread.
bool Run::convertAhead(const std::vector<InputArgument>& candidates,
                       const std::vector<InputArgument>& references) {
  auto* ldr = dynamic_cast<LDRInputParser*>(inputParser.get());
  if (ldr == nullptr) return true;
  std::vector<std::string> paths;
  for (const auto* side : {&candidates, &references}) {
    for (const InputArgument& input : *side) {
      for (const FileReading& file : input.files) paths.push_back(file.path);
    }
  }
  return ldr->convertAhead(paths, threadCount);
}

// Every regular file is read on a worker thread before its turn comes; what reading it
// printed waits for that turn. Other files (pipes, devices, standard input) are read in
// their turn, as opening one may wait for a writer. Plain text is read in pieces of
// about the same size, which keep every thread busy however many files there are and
// however large, and each piece a block at a time.
void Run::readAhead(std::vector<InputArgument>& candidates,
                    std::vector<InputArgument>& references) {
  std::vector<FileReading*> files;
  uint64_t pieceBytes = 0;
  for (auto* side : {&candidates, &references}) {
    for (InputArgument& input : *side) {
      for (FileReading& file : input.files) {
        if (file.standardInput) continue;
        files.push_back(&file);
        struct stat info {};
        if (settings.reader == ReaderKind::PLAIN &&
            refusalOf(file.path, settings.dirInput).empty() &&
            ::stat(file.path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
          file.size = static_cast<uint64_t>(info.st_size);
          pieceBytes += file.size;
        }
      }
    }
  }
  constexpr uint64_t SMALLEST_PIECE = uint64_t{1} << 16;
  constexpr uint64_t LARGEST_PIECE = uint64_t{1} << 23;
  pieceBytes =
      std::clamp<uint64_t>(pieceBytes / (uint64_t{threadCount} * 4), SMALLEST_PIECE, LARGEST_PIECE);
  std::vector<std::pair<FileReading*, FilePiece*>> tasks;
  for (FileReading* file : files) {
    for (uint64_t begin = 0; begin < file->size; begin += pieceBytes) {
      file->pieces.emplace_back().begin = begin;
      file->pieces.back().end = std::min(file->size, begin + pieceBytes);
    }
    if (file->pieces.empty()) tasks.emplace_back(file, nullptr);
    for (FilePiece& piece : file->pieces) tasks.emplace_back(file, &piece);
  }
  parallelFor(threadCount, tasks.size(), [&](size_t k) {
    auto [file, piece] = tasks[k];
    if (piece == nullptr) {
      readStreamForm(*file, true);
    } else {
      readPiece(*file, *piece);
    }
  });
  for (FileReading* file : files) {
    if (!file->pieces.empty()) joinPieces(*file);
  }
  // What the worker threads freed (their buffers, the pieces' sentence lists) stays with
  // their allocator arenas; hand it back before the segments' statistics are allocated.
  malloc_trim(0);
}

void Run::readPiece(const FileReading& file, FilePiece& piece) {
  InputFile stream;
  if (!stream.openPiece(file.path, piece.begin, piece.end, file.size)) {
    piece.failed = true;
    return;
  }
  const std::unique_ptr<SentenceTokenizer> tokenizer = makeTokenizer(piece.texts);
  try {
    NormalInputParser::readLines(stream, piece.translation, tokenizer.get(), piece.begin == 0);
  } catch (const InputReadError& error) {
    piece.failed = stream.invalidLine() == 0;
    piece.failure = error.detail();
  }
  piece.lines = stream.linesSeen();
  piece.invalidLine = stream.invalidLine();
  piece.invalidByte = stream.invalidByte();
  piece.warnings = std::move(stream.warnings());
}

// As the file read in one go would have ended: a read failure anywhere wins over an
// invalid sequence, which is placed by its line in the whole file.
void Run::joinPieces(FileReading& file) {
  file.done = true;
  size_t lines = 0;
  std::string invalid;
  for (const FilePiece& piece : file.pieces) {
    if (piece.failed) {
      file.failure = std::make_exception_ptr(InputReadError(piece.failure));
      return;
    }
    if (invalid.empty() && piece.invalidLine != 0) {
      invalid = InputFile::invalidDetail(lines + piece.invalidLine, piece.invalidByte);
    }
    lines += piece.lines;
  }
  if (!invalid.empty()) {
    file.failure = std::make_exception_ptr(InputReadError(invalid));
    return;
  }
  if (lines == 0) {
    file.code = 2;
    return;
  }
  auto translation = std::make_unique<Translation<SimpleWord>>();
  file.texts.clear();
  for (FilePiece& piece : file.pieces) {
    translation->append(std::move(piece.translation));
    file.texts.push_back(std::move(piece.texts));
  }
  file.warnings = std::move(file.pieces.front().warnings);
  file.translations.plain.push_back(std::move(translation));
  file.pieces.clear();
}

void Run::readStreamForm(FileReading& file, bool regularOnly) {
  InputFile stream;
  try {
    if (file.standardInput) {
      if (!stream.openStandardInput()) throw InputReadError(stream.failure());
    } else if (std::string refusal = refusalOf(file.path, settings.dirInput); !refusal.empty()) {
      throw InputReadError(refusal);
    } else {
      const InputFile::Opening opening = stream.openStream(file.path, regularOnly);
      if (opening == InputFile::Opening::NOT_REGULAR) return;
      if (opening == InputFile::Opening::FAILED) throw InputReadError(stream.failure());
    }
    const std::unique_ptr<SentenceTokenizer> tokenizer = makeTokenizer(file.texts.front());
    file.code = inputParser->parseTranslation(stream, file.translations.plain, tokenizer.get());
    // A reader that works from the file name leaves the stream alone; reading it still
    // tells whether the file can be read.
    if (file.code == -1) stream.bytes();
    file.warnings = std::move(stream.warnings());
  } catch (const InputReadError&) {
    file.failure = std::current_exception();
  }
  file.done = true;
}

int Run::readSide(Side side, std::vector<InputArgument>& inputs) {
  const bool candidate = side == Side::CANDIDATE;
  const char* openFailure = candidate ? "ERROR: Could not open candidate translation file '"
                                      : "ERROR: Could not open reference translation file '";
  const char* fileMessage =
      candidate ? "ERROR: Candidate translation file '" : "ERROR: Reference translation file '";
  for (InputArgument& input : inputs) {
    if (settings.dirInput) {
      if (!input.listed) {
        std::cerr << "ERROR: Error on opening " << input.argument << '\n';
        return 2;
      }
      for (const std::string& entry : input.entries) std::cerr << entry << '\n';
    }
    CollectedTranslations collection;
    const size_t namesBefore = result.systemNames.size();
    for (FileReading& file : input.files) {
      if (!file.done) readStreamForm(file, false);
      int code;
      try {
        if (file.failure) std::rethrow_exception(file.failure);
        std::cerr << file.warnings;
        // A directory is one document: its system names come from its first file that
        // gives translations, and a name taken from a file name is the directory's.
        code = candidate ? readCandTranslation(settings.dirInput ? input.argument : file.path, file,
                                               result.systemNames.size() == namesBefore)
                         : readRefTranslation(file);
      } catch (const InputReadError& error) {
        std::cerr << openFailure << file.path << "'\n";
        if (!error.detail().empty()) std::cerr << "  " << error.detail() << '\n';
        return 1;
      }
      if (code == 1) std::cerr << fileMessage << file.path << "' does not have required syntax\n";
      if (code == 2) {
        std::cerr << fileMessage << file.path << "' is empty/missing\n";
        return 1;
      }
      mergeTranslations(collection, file.translations);
      for (TextStore& texts : file.texts) segmentTexts.push_back(std::move(texts));
    }
    CollectedTranslations& target = candidate ? candidateTr : referenceTr;
    appendFrom(input.argument, target.plain, collection.plain);
    appendFrom(input.argument, target.meteor, collection.meteor);
    appendFrom(input.argument, target.nodes, collection.nodes);
  }
  return 0;
}

void Run::recordSystemName(string_T name) {
  result.maxSystemNameLength = std::max(result.maxSystemNameLength, name.size());
  size_t cut = name.find(U".ldr");
  if (cut != string_T::npos) name.resize(cut);
  result.systemNames.push_back(std::move(name));
}

// The stream form has run; a reader that works from the file name runs now.
int Run::readCandTranslation(const std::string& fileName, FileReading& file, bool recordNames) {
  CollectedTranslations& translations = file.translations;
  int code = file.code;
  if (code == -1) {
    // Only a file that gave a translation names a system: a name for a refused file
    // would shift every later system onto the wrong name.
    auto stored = [&] {
      return translations.plain.size() + translations.meteor.size() + translations.nodes.size();
    };
    const size_t before = stored();
    code = inputParser->parseTranslation(file.path, translations, 0);
    if (recordNames && stored() > before) recordSystemName(adjustType(fileName));
    return code;
  }
  if (recordNames) {
    for (const auto& translation : translations.plain) {
      recordSystemName(translation->sysName.empty() ? adjustType(fileName) : translation->sysName);
    }
  }
  return code;
}

int Run::readRefTranslation(FileReading& file) {
  if (file.code == -1) return inputParser->parseTranslation(file.path, file.translations, 1);
  return file.code;
}

bool Run::listDirectory(const std::string& dirName, std::vector<std::string>& fileNames) {
  DIR* dir = opendir(dirName.c_str());
  if (dir == nullptr) return false;
  while (const dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    fileNames.emplace_back(entry->d_name);
  }
  closedir(dir);
  std::sort(fileNames.begin(), fileNames.end());
  return true;
}

int Run::mergeTranslations(CollectedTranslations& globalTrans,
                           CollectedTranslations& partialTrans) {
  if (!canContinue(globalTrans.plain, partialTrans.plain) ||
      !canContinue(globalTrans.meteor, partialTrans.meteor) ||
      !canContinue(globalTrans.nodes, partialTrans.nodes)) {
    std::cerr << "ERROR: Files do not contain the same number of translations\n";
    return 1;
  }
  continueTranslations(globalTrans.plain, partialTrans.plain);
  continueTranslations(globalTrans.meteor, partialTrans.meteor);
  continueTranslations(globalTrans.nodes, partialTrans.nodes);
  return 0;
}

int Run::checkTranslations() {
  unsigned sentences = 0;
  unsigned systems = 0;
  const unsigned store = settings.storeTransl;
  if ((store & PLAIN_SENTENCES) &&
      !checkGroup(candidateTr.plain, referenceTr.plain, sentences, systems)) {
    return 1;
  }
  if ((store & METEOR_WORDS) &&
      !checkGroup(candidateTr.meteor, referenceTr.meteor, sentences, systems)) {
    return 1;
  }
  if ((store & LEMETRIC_WORDS) &&
      !checkGroup(candidateTr.nodes, referenceTr.nodes, sentences, systems)) {
    return 1;
  }
  corpus.numOfSentences = sentences;
  corpus.numOfCandidates = systems;
  result.numOfSentences = sentences;
  result.numOfCandidates = systems;
  result.numOfReferences = static_cast<unsigned>(
      std::max({referenceTr.plain.size(), referenceTr.meteor.size(), referenceTr.nodes.size()}));
  return 0;
}

void Run::orderTranslations() {
  const unsigned store = settings.storeTransl;
  if (store & PLAIN_SENTENCES) {
    quorvan::orderTranslations(referenceTr.plain, corpus.references);
    quorvan::orderTranslations(candidateTr.plain, corpus.candidates);
  }
  if (store & METEOR_WORDS) {
    quorvan::orderTranslations(candidateTr.meteor, corpus.meteorCandidates);
    quorvan::orderTranslations(referenceTr.meteor, corpus.meteorReferences);
  }
  if (store & LEMETRIC_WORDS) {
    quorvan::orderTranslations(candidateTr.nodes, corpus.leMetricCandidates);
    quorvan::orderTranslations(referenceTr.nodes, corpus.leMetricReferences);
  }
}

// Reloaded while it is still empty, so that every METEOR metric of a run without a
// dictionary reports the failure.
const SynonymMap& Run::synonyms() {
  if (!synonymMap) synonymMap = std::make_unique<SynonymMap>();
  if (synonymMap->empty()) {
    loadSynonyms(programDirectory() + WORDNET_FILE, WORDNET_FILE, wordStorage, *synonymMap);
  }
  return *synonymMap;
}

bool Run::computeMTValues() {
  for (Metric* metric : metrics) metric->prepare(corpus, *this);
  computeStatistics();
  computeTotals();
  if (!computeIntervals()) return false;
  if (settings.pairedTests()) computePairedTests();
  return true;
}

void Run::computeStatistics() {
  statistics = SegmentEvaluator(metrics).evaluateCorpus(corpus, settings.storeTransl, threadCount,
                                                        std::cerr);
}

// Each system's sums in segment order, whatever the number of threads.
void Run::computeTotals() {
  const unsigned systems = corpus.numOfCandidates;
  result.metrics.clear();
  for (const Metric* metric : metrics) {
    MetricResults& entry = result.metrics.emplace_back();
    entry.name = metric->getName();
    entry.lowerIsBetter = metric->lowerIsBetter();
    entry.systems.resize(systems);
  }
  const size_t pairs = metrics.size() * systems;
  parallelFor(threadCount, pairs, [&](size_t k) {
    const Metric& metric = *metrics[k / systems];
    const SegmentStatistics& stats = statistics[k];
    MetricInfo& info = result.metrics[k / systems].systems[k % systems];
    std::vector<double> sums(metric.statisticsSize());
    stats.sum(sums.data());
    info.MTrating = metric.score(sums.data());
    info.details = metric.details(sums.data());
    if (result.segmentScores) info.segmentMTratings.resize(stats.segments());
  });
  if (!result.segmentScores) return;
  const size_t segments = corpus.numOfSentences;
  parallelChunks(threadCount, pairs * segments, 4096, [&](size_t begin, size_t end, unsigned) {
    for (size_t k = begin; k < end; ++k) {
      const size_t pair = k / segments;
      const size_t i = k % segments;
      result.metrics[pair / systems].systems[pair % systems].segmentMTratings[i] =
          metrics[pair / systems]->segmentScore(statistics[pair].row(i));
    }
  });
}

// The draws follow one random sequence, sample after sample, and are kept for a batch of
// samples at a time; the batch's samples are then scored on every thread. A sample's
// sums still run in segment order.
bool Run::computeIntervals() {
  const int size = settings.bootstrapSize;
  SampleCountFile countFile;
  unsigned seed = static_cast<unsigned>(std::time(nullptr));
  auto countFileFailed = [&countFile] {
    std::cerr << "ERROR: on writing bootstrapCount\n  " << countFile.failure() << '\n';
    return false;
  };
  if (settings.getBootstrap) {
    seed = 12345;
    if (!countFile.create("bootstrapCount")) return countFileFailed();
  }
  if (settings.hasSeed) seed = settings.seed;
  if (size > 0) result.drawSeed = seed;
  const unsigned systems = corpus.numOfCandidates;
  const size_t segments = corpus.numOfSentences;
  const size_t pairs = metrics.size() * systems;
  for (MetricResults& entry : result.metrics) {
    for (MetricInfo& info : entry.systems) info.sampleRatings.resize(size > 0 ? size : 0);
  }
  constexpr size_t BATCH_DRAWS = size_t{1} << 22;
  const size_t batch =
      std::clamp<size_t>(BATCH_DRAWS / std::max<size_t>(segments, 1), 1, std::max(size, 1));
  SampleDrawer drawer(seed, corpus.numOfSentences);
  std::vector<std::vector<int>> counts(batch);
  std::vector<std::vector<double>> workerSums(workersFor(threadCount, batch * pairs));
  for (size_t first = 0; first < static_cast<size_t>(std::max(size, 0)); first += batch) {
    const size_t drawn = std::min(batch, static_cast<size_t>(size) - first);
    for (size_t s = 0; s < drawn; ++s) {
      drawer.draw(counts[s]);
      if (settings.getBootstrap && !countFile.write(counts[s])) return countFileFailed();
    }
    parallelForWorkers(threadCount, drawn * pairs, [&](size_t k, unsigned worker) {
      const size_t s = k / pairs;
      const size_t pair = k % pairs;
      const Metric& metric = *metrics[pair / systems];
      std::vector<double>& sums = workerSums[worker];
      sums.resize(metric.statisticsSize());
      statistics[pair].weightedSum(counts[s], sums.data());
      result.metrics[pair / systems].systems[pair % systems].sampleRatings[first + s] =
          metric.score(sums.data());
    });
  }
  if (settings.getBootstrap && !countFile.close()) return countFileFailed();
  // Raw sample scores take the place of the intervals in the report.
  if (size == 0 || settings.getBootstrap) return true;
  parallelFor(threadCount, pairs, [&](size_t k) {
    MetricInfo& info = result.metrics[k / systems].systems[k % systems];
    info.hasInterval = true;
    std::tie(info.lowerMTrating, info.upperMTrating) =
        intervalOf(info.sampleRatings, settings.confLevel);
  });
  return true;
}

void Run::computePairedTests() {
  PairedTestPlan plan;
  plan.bootstrapSamples = settings.pairedBootstrapSize;
  plan.randomizationTrials = settings.pairedRandomizationTrials;
  plan.baseline = pairedBaseline;
  if (settings.hasSeed) plan.seed = settings.seed;
  result.pairedSeed = plan.seed;
  plan.threads = threadCount;
  runPairedTests(metrics, statistics, plan, result.metrics);
}

}  // namespace quorvan
