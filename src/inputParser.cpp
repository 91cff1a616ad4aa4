#include "inputParser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>

#include "support.h"

void InputFile::reset(const std::string& newName) {
  name = newName;
  content.clear();
  decoded.clear();
  isDecoded = false;
}

bool InputFile::open(const std::string& path) {
  reset(path);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = readAll(fd);
  ::close(fd);
  return ok;
}

bool InputFile::openStandardInput() {
  reset("-");
  return readAll(STDIN_FILENO);
}

bool InputFile::readAll(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) return false;
  if (S_ISREG(info.st_mode) && info.st_size > 0) content.reserve(static_cast<size_t>(info.st_size));
  char block[1 << 16];
  for (;;) {
    ssize_t got = ::read(fd, block, sizeof block);
    if (got > 0) {
      content.append(block, static_cast<size_t>(got));
    } else if (got == 0) {
      return true;
    } else if (errno != EINTR) {
      return false;
    }
  }
}

stringView_T InputFile::text() {
  if (!isDecoded) {
    if (!decodeUtf8(content, decoded)) throw InputReadError();
    isDecoded = true;
  }
  return decoded;
}

int NormalInputParser::parseTranslation(InputFile& stream, vectTr& translations,
                                        SentenceTokenizer* sTokenizer) {
  stringView_T text = stream.text();
  if (text.empty()) return 2;
  auto translation = std::make_unique<Translation<SimpleWord>>();
  size_t start = 0;
  bool firstLine = true;
  while (start < text.size()) {
    size_t end = text.find(U'\n', start);
    if (end == stringView_T::npos) end = text.size();
    stringView_T line = text.substr(start, end - start);
    if (firstLine && (line.find(U"<tstset") != stringView_T::npos ||
                      line.find(U"<refset") != stringView_T::npos)) {
      std::cerr << "WARNING: Input file (probably) does not have correct input format\n";
    }
    firstLine = false;
    translation->addSentence(sTokenizer->parseSentence(line));
    start = end + 1;
  }
  translations.push_back(std::move(translation));
  return 0;
}

int NormalInputParser::parseTranslation(const std::string&, CollectedTranslations&, int) {
  return -1;
}
