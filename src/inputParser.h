#pragma once

#include <stdexcept>
#include <string>

#include "sentenceTokenizer.h"
#include "translation.h"
#include "typedef.h"
#include "wordStorage.h"

// Raised while a file is read when its bytes cannot be read or are not valid UTF-8.
class InputReadError : public std::runtime_error {
 public:
  InputReadError() : std::runtime_error("input read error") {}
};

// An opened input file: its bytes, read in one block, decoded from UTF-8 on demand.
class InputFile {
 public:
  // False when the file cannot be opened or read.
  bool open(const std::string& path);
  const std::string& getName() const { return name; }
  const std::string& bytes() const { return content; }
  // The decoded text; throws InputReadError when it is not valid UTF-8.
  stringView_T text();

 private:
  std::string name;
  std::string content;
  string_T decoded;
  bool isDecoded = false;
};

// Reads one file into translations; returns the reader's result code.
class InputParser {
 public:
  explicit InputParser(WordStorage* wordStorage) : wordStorage(wordStorage) {}
  virtual ~InputParser() = default;
  virtual int parseTranslation(InputFile& stream, vectTr& translations,
                               SentenceTokenizer* sTokenizer) = 0;
  virtual int parseTranslation(const std::string& fileName, vectTr& translations, int trType) = 0;

 protected:
  WordStorage* wordStorage;
};

// Plain text: one sentence per line.
class NormalInputParser : public InputParser {
 public:
  using InputParser::InputParser;
  int parseTranslation(InputFile& stream, vectTr& translations,
                       SentenceTokenizer* sTokenizer) override;
  int parseTranslation(const std::string& fileName, vectTr& translations, int trType) override;
};
