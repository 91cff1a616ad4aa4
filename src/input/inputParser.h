#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "text/translation.h"
#include "text/wordStorage.h"
#include "tokenizers/sentenceTokenizer.h"
#include "util/typedef.h"

namespace quorvan {

// Raised while a file is read when its bytes cannot be read or are not valid UTF-8; the
// detail, when there is one, says why in lower case for a line of its own.
class InputReadError : public std::runtime_error {
 public:
  explicit InputReadError(std::string detail = {})
      : std::runtime_error("input read error"), why(std::move(detail)) {}
  const std::string& detail() const { return why; }

 private:
  std::string why;
};

// An opened input file. Opened in full, its bytes are read at once; opened as a stream,
// they are read when a reader asks, line by line or to the end. Either way the bytes are
// decoded from UTF-8 only as they are needed.
class InputFile {
 public:
  enum class Opening { OPENED, FAILED, NOT_REGULAR };
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens and reads the whole file: false when it cannot be opened or read, with the
  // reason in failure() where the failure alone would not tell it. A regular file must
  // not grow beyond the size it had when it was opened; an input of unknown size (a pipe,
  // a device) is read only up to a bound.
  bool open(const std::string& path);
  // Opens a file to be read as a stream, under the same bounds. With regularOnly
  // anything but a regular file is left unopened, without waiting for a pipe's writer.
  Opening openStream(const std::string& path, bool regularOnly);
  // Standard input as a stream, under the name "-"; false when it cannot be read.
  bool openStandardInput();
  // One piece of a regular file of the given size, to be read on a thread of its own: the
  // lines that start in [begin, end). Lines count from the piece's first line.
  bool openPiece(const std::string& path, uint64_t begin, uint64_t end, uint64_t size);

  const std::string& failure() const { return failureDetail; }
  const std::string& getName() const { return name; }
  // Every byte, read to the end first; throws InputReadError when they cannot be read.
  const std::string& bytes();
  // The bytes, taken out of the file.
  std::string takeBytes();
  // The decoded text; throws InputReadError when the bytes cannot be read or are not
  // valid UTF-8.
  stringView_T text();
  // Hands every line to onLine in order, decoded and without its line feed; a last line
  // without one is a line too. Lines are decoded one at a time, so the file is never held
  // decoded. Throws InputReadError when the bytes cannot be read (whatever came before)
  // or are not valid UTF-8; onLine sees no line after an invalid one.
  void forEachLine(const std::function<void(stringView_T)>& onLine);
  // Whole lines for the standard error stream that reading the file gave; the run
  // prints them when the file's turn comes.
  std::string& warnings() { return warningText; }
  // After forEachLine: the lines it went through, and the line (0 for none) and byte of
  // the first invalid sequence.
  size_t linesSeen() const { return lines; }
  size_t invalidLine() const { return invalidAtLine; }
  size_t invalidByte() const { return invalidAtByte; }
  // The detail of an invalid sequence at a line and byte, both counted from 1.
  static std::string invalidDetail(size_t line, size_t byte);

  // The bytes a stream reads at a time.
  static constexpr size_t BLOCK = size_t{1} << 18;

 private:
  void reset(const std::string& newName);
  bool attach(int descriptor, bool owned);
  // Drops the bytes up to the first line start at or after the piece's beginning; false
  // when no line starts in the rest of the file.
  bool skipToFirstLine();
  // Appends the next block to content; false on a failure, with its reason.
  bool readBlock();
  bool readToEnd();
  void close();

  std::string name;
  std::string warningText;
  std::string failureDetail;
  int fd = -1;
  bool ownsFd = false;
  bool finished = true;  // every byte is in content or was handed out
  bool sized = false;
  size_t limit = 0;
  uint64_t offset = 0;  // where the next read starts in the file
  bool piece = false;
  uint64_t pieceBegin = 0;
  uint64_t pieceEnd = 0;
  uint64_t contentStart = 0;  // where content begins in the file
  size_t lines = 0;
  size_t invalidAtLine = 0;
  size_t invalidAtByte = 0;
  std::string content;
  string_T decoded;
  bool isDecoded = false;
};

// Throws InputReadError naming the line and byte of the first invalid sequence when the
// bytes are not valid UTF-8.
void requireUtf8(std::string_view bytes);

// What a reader needs of the run: where words and word records go, which kinds of
// translation the selected metrics need, and how words are folded.
struct ReadContext {
  WordStorage& words;
  WordRecords& records;
  const Placeholders& placeholders;
  unsigned storeTransl = 0;
  bool caseSensitive = false;
  bool joinDocs = false;
};

// Which side of the evaluation a file is read for.
enum class Side { CANDIDATE, REFERENCE };

// What a reader made of a file, each with what the run does next.
enum class ReadOutcome {
  // Translations stored: the run merges them and goes on.
  READ,
  // Not read yet: the reader takes the file by its path, which the run gives it in its turn.
  BY_NAME,
  // The syntax is broken: the run says so, keeps what was stored before, and goes on; a
  // tree-layer file ends the run (this and the outcomes below that store nothing).
  BAD_SYNTAX,
  // Not a single line, or the converter found nothing: the run says so and ends (status 1).
  EMPTY,
  // Not a tree-layer file name: refused when named, left aside as a directory's entry.
  NOT_TREE_LAYER,
  // The converted file could not be opened, read or taken apart, as the reader said:
  // nothing is stored, and the run goes on.
  UNREADABLE_CONVERSION,
  // Tree nodes were asked for neither side, as the reader said: the plain words are
  // stored, and the run goes on.
  UNKNOWN_SIDE,
  // There is no converter, or it failed, as the reader said: nothing is stored, and the
  // run goes on.
  CONVERTER_FAILED,
  // Tree-node metrics on a level without nodes, as the reader said: what the level has is
  // stored, and the run goes on.
  NO_TREE_NODES,
  // A level the extraction does not know, as the reader said: nothing is stored, and the
  // run goes on.
  UNSUPPORTED_LEVEL,
};

// One file as a reader takes it: its path and the side it is read for and, for a reader of
// streams, the opened stream and the tokenizer of its segments.
struct FileToRead {
  const std::string& path;
  Side side = Side::CANDIDATE;
  InputFile* stream = nullptr;
  SentenceTokenizer* tokenizer = nullptr;
};

// Reads one file into translations; returns what it made of it.
class InputParser {
 public:
  explicit InputParser(const ReadContext& context) : context(context) {}
  virtual ~InputParser() = default;
  // A reader of streams takes a file from its opened bytes, on any thread and before the
  // file's turn; any other reader is given the file's path alone, in its turn.
  virtual bool readsStream() const { return true; }
  // Fills every kind of translation the run needs that the file gives.
  virtual ReadOutcome read(const FileToRead& file, CollectedTranslations& translations) = 0;

 protected:
  const ReadContext& context;
};

// Plain text: one sentence per line.
class NormalInputParser : public InputParser {
 public:
  using InputParser::InputParser;
  ReadOutcome read(const FileToRead& file, CollectedTranslations& translations) override;
  // A sentence of into for every line of the stream, which may be a piece of a file;
  // false when there was no line. Only a file's first line can look like SGML.
  static bool readLines(InputFile& stream, Translation<SimpleWord>& into,
                        SentenceTokenizer* sTokenizer, bool firstOfFile);
};

}  // namespace quorvan
