#include "inputParser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "memoryLimit.h"
#include "support.h"

namespace {

// An input of unknown size is refused beyond an eighth of the memory: its decoded text
// takes four times its bytes, and a reader that never ends (/dev/zero) must end the run
// with a message before it takes the memory, where the system might end it unannounced.
size_t unsizedInputLimit() { return usableMemory() / 8; }

// Where the first invalid sequence begins: its line (1-based) and its byte within that
// line (1-based), counted in bytes of the file.
std::string invalidUtf8Detail(std::string_view bytes) {
  const std::string_view before = bytes.substr(0, firstInvalidUtf8(bytes));
  const size_t lineStart = before.rfind('\n') + 1;  // 0 on the first line
  const size_t line = 1 + std::count(before.begin(), before.end(), '\n');
  return "not valid UTF-8 at line " + std::to_string(line) + ", byte " +
         std::to_string(before.size() - lineStart + 1);
}

}  // namespace

void InputFile::reset(const std::string& newName) {
  name = newName;
  failureDetail.clear();
  content.clear();
  decoded.clear();
  isDecoded = false;
  warningText.clear();
}

bool InputFile::open(const std::string& path) {
  reset(path);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = readAll(fd);
  ::close(fd);
  return ok;
}

InputFile::Opening InputFile::openIfRegular(const std::string& path) {
  reset(path);
  // Even a non-blocking open of a pipe would meet a writer, who would then write into a
  // pipe that is closed unread: look before opening.
  auto other = [](const struct stat& info) {
    return !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
  };
  struct stat before {};
  if (::stat(path.c_str(), &before) == 0 && other(before)) return Opening::NOT_REGULAR;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Opening::FAILED;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && other(info)) {
    ::close(fd);
    return Opening::NOT_REGULAR;
  }
  const bool ok = readAll(fd);
  ::close(fd);
  return ok ? Opening::OPENED : Opening::FAILED;
}

bool InputFile::openStandardInput() {
  reset("-");
  return readAll(STDIN_FILENO);
}

bool InputFile::readAll(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) return false;
  // A pseudo-file of the system reports a size of 0 whatever it holds.
  const bool sized = S_ISREG(info.st_mode) && info.st_size > 0;
  const size_t limit = sized ? static_cast<size_t>(info.st_size) : unsizedInputLimit();
  if (sized) content.reserve(limit);
  char block[1 << 16];
  for (;;) {
    ssize_t got = ::read(fd, block, sizeof block);
    if (got > 0) {
      if (content.size() + static_cast<size_t>(got) > limit) {
        failureDetail =
            sized ? "grew beyond its size of " + std::to_string(limit) + " bytes while it was read"
                  : "longer than " + std::to_string(limit) +
                        " bytes, the bound for an input of unknown size (an eighth of the memory)";
        return false;
      }
      content.append(block, static_cast<size_t>(got));
    } else if (got == 0) {
      return true;
    } else if (errno != EINTR) {
      failureDetail = describeError(errno);
      return false;
    }
  }
}

stringView_T InputFile::text() {
  if (!isDecoded) {
    if (!decodeUtf8(content, decoded)) throw InputReadError(invalidUtf8Detail(content));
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
      stream.warnings() += "WARNING: Input file (probably) does not have correct input format\n";
      stream.warnings() += "  in '" + stream.getName() + "' (use -M for SGML input)\n";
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
