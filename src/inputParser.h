#pragma once

#include <stdexcept>
#include <string>

#include "sentenceTokenizer.h"
#include "translation.h"
#include "typedef.h"
#include "wordStorage.h"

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

// An opened input file: its bytes, read in one block, decoded from UTF-8 on demand.
class InputFile {
 public:
  enum class Opening { OPENED, FAILED, NOT_REGULAR };
  // False when the file cannot be opened or read, with the reason in failure() where
  // the failure alone would not tell it. A regular file must not grow beyond the size it
  // had when it was opened; an input of unknown size (a pipe, a device) is read only up
  // to a bound.
  bool open(const std::string& path);
  // Reads a regular file only; anything else is left unopened, without waiting for a
  // pipe's writer.
  Opening openIfRegular(const std::string& path);
  // Reads standard input to its end, under the name "-"; false when it cannot be read.
  bool openStandardInput();
  const std::string& failure() const { return failureDetail; }
  const std::string& getName() const { return name; }
  const std::string& bytes() const { return content; }
  // The decoded text; throws InputReadError when it is not valid UTF-8.
  stringView_T text();
  // Whole lines for the standard error stream that reading the file gave; the run
  // prints them when the file's turn comes.
  std::string& warnings() { return warningText; }

 private:
  void reset(const std::string& newName);
  bool readAll(int fd);

  std::string name;
  std::string warningText;
  std::string failureDetail;
  std::string content;
  string_T decoded;
  bool isDecoded = false;
};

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

// Reads one file into translations; returns the reader's result code.
class InputParser {
 public:
  explicit InputParser(const ReadContext& context) : context(context) {}
  virtual ~InputParser() = default;
  virtual int parseTranslation(InputFile& stream, vectTr& translations,
                               SentenceTokenizer* sTokenizer) = 0;
  // trType 0 for candidates, 1 for references; fills every kind the run needs.
  virtual int parseTranslation(const std::string& fileName, CollectedTranslations& translations,
                               int trType) = 0;

 protected:
  const ReadContext& context;
};

// Plain text: one sentence per line.
class NormalInputParser : public InputParser {
 public:
  using InputParser::InputParser;
  int parseTranslation(InputFile& stream, vectTr& translations,
                       SentenceTokenizer* sTokenizer) override;
  int parseTranslation(const std::string& fileName, CollectedTranslations& translations,
                       int trType) override;
};
