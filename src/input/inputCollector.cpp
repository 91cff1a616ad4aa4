#include "input/inputCollector.h"

#include <dirent.h>
#include <malloc.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <sstream>

#include "input/documentOrder.h"
#include "input/ldrInputParser.h"
#include "input/mtevalInputParser.h"
#include "tokenizers/segmentTokenizer.h"
#include "tokenizers/tokenizerResources.h"
#include "util/diagnostics.h"
#include "util/parallel.h"
#include "util/support.h"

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

// The outcomes of a tree-layer file that stored nothing of it.
bool lostTreeLayerFile(ReadOutcome code) {
  switch (code) {
    case ReadOutcome::BAD_SYNTAX:
    case ReadOutcome::UNREADABLE_CONVERSION:
    case ReadOutcome::CONVERTER_FAILED:
    case ReadOutcome::UNSUPPORTED_LEVEL: return true;
    default: return false;
  }
}

}  // namespace

void SystemNames::record(string_T name) {
  longest = std::max(longest, name.size());
  size_t cut = name.find(U".ldr");
  if (cut != string_T::npos) name.resize(cut);
  names.push_back(std::move(name));
}

InputCollector::InputCollector(const RunSettings& settings, unsigned threads,
                               const ReadContext& context, WordStorage& words,
                               std::ostream& messages, ProgressLine* progress)
    : settings(settings),
      threadCount(threads),
      context(context),
      words(words),
      messages(messages),
      progress(progress),
      plan(planTextForms(settings)),
      resources(std::make_unique<TokenizerResources>(
          SentencePieceModelLookup::fromEnvironment(settings.spmModel))) {
  // A model that cannot be loaded ends the run here, before any thread reads with it.
  if (settings.reader == ReaderKind::PLAIN || settings.reader == ReaderKind::MTEVAL) {
    TextStore probe;
    makeTokenizer(probe);
  }
  switch (settings.reader) {
    case ReaderKind::PLAIN: inputParser = std::make_unique<NormalInputParser>(context); break;
    case ReaderKind::MTEVAL: inputParser = std::make_unique<MTevalInputParser>(context); break;
    case ReaderKind::LDR:
      inputParser = std::make_unique<LDRInputParser>(context, settings.ldrLayer, messages);
      break;
  }
}

// The translations point into the reader's word records.
InputCollector::~InputCollector() { collected = CollectedInput{}; }

std::unique_ptr<SentenceTokenizer> InputCollector::makeTokenizer(TextStore& texts) const {
  std::vector<std::unique_ptr<SentenceTokenizer>> forms;
  for (size_t k = 0; k < plan.forms.size(); ++k) {
    forms.push_back(makeFormTokenizer(plan.forms[k], plan.store[k], words, texts, resources.get()));
  }
  if (forms.size() == 1) return std::move(forms.front());
  return std::make_unique<FormsTokenizer>(&words, std::move(forms));
}

void InputCollector::collect(CollectedInput& into) {
  std::vector<InputArgument> candidates = listInputs(Side::CANDIDATE);
  std::vector<InputArgument> references = listInputs(Side::REFERENCE);
  // The reader has said why there is no converter.
  convertAhead(candidates, references);
  planReadAhead(candidates, references);
  readSide(Side::CANDIDATE, candidates);
  readSide(Side::REFERENCE, references);
  collected.texts.push_back(std::move(smallFileTexts));
  // What the worker threads freed (their buffers, the files' reading state) stays with
  // their allocator arenas; hand it back before the segments' statistics are allocated.
  malloc_trim(0);
  std::ostringstream disorder;
  if (settings.joinDocs &&
      orderDocuments(collected.candidates.plain, collected.references.plain, disorder) != 0) {
    throw Refusal(disorder.str());
  }
  into = std::move(collected);
}

std::vector<InputCollector::InputArgument> InputCollector::listInputs(Side side) const {
  const std::vector<std::string>& arguments =
      side == Side::CANDIDATE ? settings.candidateFile : settings.referenceFile;
  std::vector<InputArgument> inputs(arguments.size());
  for (size_t k = 0; k < arguments.size(); ++k) {
    InputArgument& input = inputs[k];
    input.argument = arguments[k];
    input.side = side;
    input.directory = settings.dirInput;
    if (input.directory) input.listed = listDirectory(input.argument, input.entries);
  }
  return inputs;
}

// Tree-layer files are converted before their turn comes, up to one converter per thread.
void InputCollector::convertAhead(const std::vector<InputArgument>& candidates,
                                  const std::vector<InputArgument>& references) {
  auto* ldr = dynamic_cast<LDRInputParser*>(inputParser.get());
  if (ldr == nullptr) return;
  std::vector<std::string> paths;
  for (const auto* side : {&candidates, &references}) {
    for (const InputArgument& input : *side) {
      for (size_t k = 0; k < input.fileCount(); ++k) paths.push_back(input.path(k));
    }
  }
  ldr->convertAhead(paths, threadCount);
}

// Every regular file is read on a worker thread before its turn comes; what reading it
// printed waits for that turn. Other files (pipes, devices, standard input) are read in
// their turn, as opening one may wait for a writer. Plain text is read in pieces of
// about the same size, which keep every thread busy however many files there are and
// however large, and each piece a block at a time.
void InputCollector::planReadAhead(std::vector<InputArgument>& candidates,
                                   std::vector<InputArgument>& references) {
  uint64_t totalBytes = 0;
  for (auto* side : {&candidates, &references}) {
    for (InputArgument& input : *side) {
      queue.arguments.push_back(&input);
      input.sizes.assign(input.fileCount(), 0);
      if (settings.reader != ReaderKind::PLAIN || input.standardInput()) continue;
      for (size_t k = 0; k < input.fileCount(); ++k) {
        const std::string path = input.path(k);
        struct stat info {};
        if (refusalOf(path, settings.dirInput).empty() && ::stat(path.c_str(), &info) == 0 &&
            S_ISREG(info.st_mode) && info.st_size > 0) {
          input.sizes[k] = static_cast<uint64_t>(info.st_size);
          totalBytes += input.sizes[k];
        }
      }
    }
  }
  constexpr uint64_t SMALLEST_PIECE = uint64_t{1} << 16;
  constexpr uint64_t LARGEST_PIECE = uint64_t{1} << 23;
  queue.pieceBytes =
      std::clamp<uint64_t>(totalBytes / (uint64_t{threadCount} * 4), SMALLEST_PIECE, LARGEST_PIECE);
  if (progress == nullptr) return;
  size_t tasks = 0;
  for (const InputArgument* input : queue.arguments) {
    if (input->standardInput()) continue;
    for (const uint64_t size : input->sizes) {
      tasks += std::max<uint64_t>(1, (size + queue.pieceBytes - 1) / queue.pieceBytes);
    }
  }
  // A tree-layer file's turn waits for its conversion, the longer part.
  progress->phase(settings.reader == ReaderKind::LDR ? "converting" : "reading", tasks);
}

InputCollector::FileReading InputCollector::nextFile() {
  if (queue.ready.empty()) readBatch();
  FileReading file = std::move(queue.ready.front());
  queue.ready.pop_front();
  return file;
}

// The next files in input order, as many as make a few tasks per thread: enough to keep
// the threads busy, few enough that the reading state of thousands of small files never
// lives at once.
void InputCollector::readBatch() {
  const size_t batchTasks = size_t{32} * std::max(1U, threadCount);
  std::vector<std::pair<FileReading*, FilePiece*>> tasks;
  while (tasks.size() < batchTasks && queue.argument < queue.arguments.size()) {
    const InputArgument& input = *queue.arguments[queue.argument];
    if (queue.file == input.fileCount()) {
      ++queue.argument;
      queue.file = 0;
      continue;
    }
    FileReading& file = queue.ready.emplace_back();
    file.path = input.path(queue.file);
    file.side = input.side;
    file.standardInput = input.standardInput();
    file.size = input.sizes[queue.file];
    ++queue.file;
    if (file.standardInput) continue;
    for (uint64_t begin = 0; begin < file.size; begin += queue.pieceBytes) {
      file.pieces.emplace_back().begin = begin;
      file.pieces.back().end = std::min(file.size, begin + queue.pieceBytes);
    }
    if (file.pieces.empty()) tasks.emplace_back(&file, nullptr);
    for (FilePiece& piece : file.pieces) tasks.emplace_back(&file, &piece);
  }
  parallelFor(threadCount, tasks.size(), [&](size_t k) {
    auto [file, piece] = tasks[k];
    if (piece == nullptr) {
      readStreamForm(*file, true);
    } else {
      readPiece(*file, *piece);
    }
    if (progress != nullptr) progress->advance();
  });
  for (FileReading& file : queue.ready) {
    if (!file.pieces.empty()) joinPieces(file);
  }
}

void InputCollector::readPiece(const FileReading& file, FilePiece& piece) {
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
void InputCollector::joinPieces(FileReading& file) {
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
    file.code = ReadOutcome::EMPTY;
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

void InputCollector::readStreamForm(FileReading& file, bool regularOnly) {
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
    if (inputParser->readsStream()) {
      const std::unique_ptr<SentenceTokenizer> tokenizer = makeTokenizer(file.texts.front());
      file.code =
          inputParser->read({file.path, file.side, &stream, tokenizer.get()}, file.translations);
    } else {
      // Reading the bytes still tells whether the file can be read.
      stream.bytes();
      file.code = ReadOutcome::BY_NAME;
    }
    file.warnings = std::move(stream.warnings());
  } catch (const InputReadError&) {
    file.failure = std::current_exception();
  }
  file.done = true;
}

void InputCollector::readSide(Side side, std::vector<InputArgument>& inputs) {
  const bool candidate = side == Side::CANDIDATE;
  const char* openFailure = candidate ? "ERROR: Could not open candidate translation file '"
                                      : "ERROR: Could not open reference translation file '";
  const char* fileMessage =
      candidate ? "ERROR: Candidate translation file '" : "ERROR: Reference translation file '";
  const bool treeLayer = (settings.fileFormat & LDR_FORMAT) != 0;
  for (InputArgument& input : inputs) {
    if (settings.dirInput) {
      if (!input.listed) {
        throw Refusal("ERROR: Error on opening " + input.argument + '\n');
      }
      for (const std::string& entry : input.entries) messages << entry << '\n';
    }
    CollectedTranslations collection;
    const size_t namesBefore = collected.systemNames.names.size();
    for (size_t k = 0; k < input.fileCount(); ++k) {
      FileReading file = nextFile();
      if (!file.done) readStreamForm(file, false);
      ReadOutcome code;
      try {
        if (file.failure) std::rethrow_exception(file.failure);
        messages << file.warnings;
        // A directory is one document: its system names come from its first file that
        // gives translations, and a name taken from a file name is the directory's.
        code = candidate ? readCandTranslation(settings.dirInput ? input.argument : file.path, file,
                                               collected.systemNames.names.size() == namesBefore)
                         : readRefTranslation(file);
      } catch (const InputReadError& error) {
        std::string lines = openFailure + file.path + "'\n";
        if (!error.detail().empty()) lines += "  " + error.detail() + '\n';
        throw Refusal(std::move(lines));
      }
      if (code == ReadOutcome::BAD_SYNTAX) {
        messages << fileMessage << file.path << "' does not have required syntax\n";
      }
      if (code == ReadOutcome::EMPTY) {
        throw Refusal(fileMessage + file.path + "' is empty/missing\n");
      }
      if (treeLayer && !settings.dirInput && code == ReadOutcome::NOT_TREE_LAYER) {
        throw Refusal(fileMessage + file.path + "' is not a tree-layer file (.ldr) for -LDR\n");
      }
      // A tree-layer file that gave nothing ends the run, as a plain file that cannot be read
      // does: dropped, it would change every score in silence. The reader said why.
      if (treeLayer && lostTreeLayerFile(code)) throw Refusal("");
      keepTexts(file);
      mergeTranslations(collection, file.translations, messages);
    }
    CollectedTranslations& target = candidate ? collected.candidates : collected.references;
    appendFrom(input.argument, target.plain, collection.plain);
    appendFrom(input.argument, target.meteor, collection.meteor);
    appendFrom(input.argument, target.nodes, collection.nodes);
  }
}

// A store of its own would hold a small file's few texts in a block larger than they are,
// for the whole run; a large file's store is about as full as a shared one.
void InputCollector::keepTexts(FileReading& file) {
  constexpr size_t COPIED_BYTES = size_t{1} << 16;
  size_t bytes = 0;
  for (const auto& translation : file.translations.plain) {
    for (const SentenceBlock<SimpleWord>& sentence : translation->sentences) {
      bytes += sentence.text.size();
    }
  }
  if (bytes > COPIED_BYTES) {
    for (TextStore& texts : file.texts) collected.texts.push_back(std::move(texts));
    return;
  }
  for (const auto& translation : file.translations.plain) {
    translation->moveTexts([&](std::string_view text) {
      decodedText.clear();
      decodeUtf8(text, decodedText);
      return smallFileTexts.keep(decodedText);
    });
  }
}

// The stream form has run; a reader that works from the file name runs now.
ReadOutcome InputCollector::readCandTranslation(const std::string& fileName, FileReading& file,
                                                bool recordNames) {
  CollectedTranslations& translations = file.translations;
  ReadOutcome code = file.code;
  if (code == ReadOutcome::BY_NAME) {
    // Only a file that gave a translation names a system: a name for a refused file
    // would shift every later system onto the wrong name.
    auto stored = [&] {
      return translations.plain.size() + translations.meteor.size() + translations.nodes.size();
    };
    const size_t before = stored();
    code = inputParser->read({file.path, Side::CANDIDATE}, translations);
    if (recordNames && stored() > before) collected.systemNames.record(nameFromBytes(fileName));
    return code;
  }
  if (recordNames) {
    for (const auto& translation : translations.plain) {
      collected.systemNames.record(translation->sysName.empty() ? nameFromBytes(fileName)
                                                                : translation->sysName);
    }
  }
  return code;
}

ReadOutcome InputCollector::readRefTranslation(FileReading& file) {
  if (file.code == ReadOutcome::BY_NAME) {
    return inputParser->read({file.path, Side::REFERENCE}, file.translations);
  }
  return file.code;
}

bool InputCollector::listDirectory(const std::string& dirName,
                                   std::vector<std::string>& fileNames) {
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

int InputCollector::mergeTranslations(CollectedTranslations& globalTrans,
                                      CollectedTranslations& partialTrans, std::ostream& messages) {
  if (!canContinue(globalTrans.plain, partialTrans.plain) ||
      !canContinue(globalTrans.meteor, partialTrans.meteor) ||
      !canContinue(globalTrans.nodes, partialTrans.nodes)) {
    messages << "ERROR: Files do not contain the same number of translations\n";
    return 1;
  }
  continueTranslations(globalTrans.plain, partialTrans.plain);
  continueTranslations(globalTrans.meteor, partialTrans.meteor);
  continueTranslations(globalTrans.nodes, partialTrans.nodes);
  return 0;
}

}  // namespace quorvan
