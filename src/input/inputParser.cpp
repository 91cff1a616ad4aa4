#include "input/inputParser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "util/memoryLimit.h"
#include "util/support.h"

namespace quorvan {

namespace {

// An input of unknown size is refused beyond an eighth of the memory: its decoded text
// takes four times its bytes, and a reader that never ends (/dev/zero) must end the run
// with a message before it takes the memory, where the system might end it unannounced.
size_t unsizedInputLimit() { return usableMemory() / 8; }

// What a segment costs beyond its bytes, on either side of a run with its statistics: its
// sentence, its words and its share of the per-segment sums (about 60 bytes read, 230 a
// candidate and reference pair with BLEU). A stream of short lines would otherwise take
// many times the bound.
constexpr size_t SEGMENT_BYTES = 128;

// The largest line buffer kept for the lines after a long one.
constexpr size_t LARGEST_KEPT_BUFFER = 4 * InputFile::BLOCK;

// Whether a line holds an SGML set's start tag. One pass over the line, which may be a whole
// file.
bool holdsSetTag(stringView_T line) {
  for (size_t at = line.find(U'<'); at != stringView_T::npos; at = line.find(U'<', at + 1)) {
    const stringView_T name = line.substr(at + 1, 6);
    if (name == U"tstset" || name == U"refset") return true;
  }
  return false;
}

}  // namespace

std::string InputFile::invalidDetail(size_t line, size_t byte) {
  return "not valid UTF-8 at line " + std::to_string(line) + ", byte " + std::to_string(byte);
}

// Lines and bytes count from 1, in bytes of the file; the byte is the first one of the
// invalid sequence, counted within its line.
void requireUtf8(std::string_view bytes) {
  const size_t offset = firstInvalidUtf8(bytes);
  if (offset == bytes.size()) return;
  const std::string_view before = bytes.substr(0, offset);
  const size_t lineStart = before.rfind('\n') + 1;  // 0 on the first line
  const size_t line = 1 + std::count(before.begin(), before.end(), '\n');
  throw InputReadError(InputFile::invalidDetail(line, offset - lineStart + 1));
}

InputFile::~InputFile() { close(); }

void InputFile::close() {
  if (ownsFd && fd >= 0) ::close(fd);
  fd = -1;
  ownsFd = false;
}

void InputFile::reset(const std::string& newName) {
  close();
  name = newName;
  failureDetail.clear();
  content.clear();
  decoded.clear();
  isDecoded = false;
  warningText.clear();
  finished = true;
  offset = 0;
  piece = false;
  contentStart = 0;
  lines = 0;
  invalidAtLine = 0;
  invalidAtByte = 0;
}

bool InputFile::open(const std::string& path) {
  return openStream(path, false) == Opening::OPENED && readToEnd();
}

InputFile::Opening InputFile::openStream(const std::string& path, bool regularOnly) {
  reset(path);
  // Even a non-blocking open of a pipe would meet a writer, who would then write into a
  // pipe that is closed unread: look before opening.
  auto other = [](const struct stat& info) {
    return !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
  };
  struct stat before {};
  if (regularOnly && ::stat(path.c_str(), &before) == 0 && other(before)) {
    return Opening::NOT_REGULAR;
  }
  const int descriptor =
      ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (regularOnly ? O_NONBLOCK : 0));
  if (descriptor < 0) return Opening::FAILED;
  struct stat info {};
  if (regularOnly && ::fstat(descriptor, &info) == 0 && other(info)) {
    ::close(descriptor);
    return Opening::NOT_REGULAR;
  }
  return attach(descriptor, true) ? Opening::OPENED : Opening::FAILED;
}

bool InputFile::openStandardInput() {
  reset("-");
  return attach(STDIN_FILENO, false);
}

bool InputFile::openPiece(const std::string& path, uint64_t begin, uint64_t end, uint64_t size) {
  reset(path);
  fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  ownsFd = true;
  sized = true;
  limit = size;
  piece = true;
  pieceBegin = begin;
  pieceEnd = end;
  // A piece after the first looks at the byte before it: a line starts at the piece's
  // first byte only when that byte follows a line feed.
  offset = contentStart = begin == 0 ? 0 : begin - 1;
  finished = false;
  return true;
}

bool InputFile::attach(int descriptor, bool owned) {
  fd = descriptor;
  ownsFd = owned;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    const bool closed = errno == EBADF && descriptor == STDIN_FILENO && !owned;
    failureDetail = closed                  ? "standard input is closed"
                    : S_ISDIR(info.st_mode) ? "is a directory"
                                            : describeError(errno);
    close();
    return false;
  }
  // A pseudo-file of the system reports a size of 0 whatever it holds.
  sized = S_ISREG(info.st_mode) && info.st_size > 0;
  limit = sized ? static_cast<size_t>(info.st_size) : unsizedInputLimit();
  finished = false;
  return true;
}

bool InputFile::readBlock() {
  // A regular file is read one byte beyond its size, to see whether it grew.
  const size_t want = sized ? std::min<uint64_t>(BLOCK, limit + 1 - offset) : BLOCK;
  const size_t base = content.size();
  content.resize(base + want);
  for (;;) {
    const ssize_t got = piece ? ::pread(fd, content.data() + base, want, static_cast<off_t>(offset))
                              : ::read(fd, content.data() + base, want);
    if (got > 0) {
      content.resize(base + static_cast<size_t>(got));
      offset += static_cast<uint64_t>(got);
      if (offset <= limit) return true;
      failureDetail =
          sized ? "grew beyond its size of " + std::to_string(limit) + " bytes while it was read"
                : "longer than " + std::to_string(limit) +
                      " bytes, the bound for an input of unknown size (an eighth of the memory)";
    } else if (got == 0) {
      content.resize(base);
      finished = true;
      close();
      return true;
    } else if (errno == EINTR) {
      continue;
    } else {
      failureDetail = describeError(errno);
    }
    content.resize(base);
    close();
    return false;
  }
}

bool InputFile::readToEnd() {
  if (sized) content.reserve(content.size() + limit + 1 - offset);
  while (!finished) {
    if (!readBlock()) return false;
  }
  return true;
}

const std::string& InputFile::bytes() {
  if (!readToEnd()) throw InputReadError(failureDetail);
  return content;
}

std::string InputFile::takeBytes() {
  bytes();
  isDecoded = false;
  decoded.clear();
  return std::move(content);
}

stringView_T InputFile::text() {
  if (!isDecoded) {
    requireUtf8(bytes());
    decodeUtf8(content, decoded);
    isDecoded = true;
  }
  return decoded;
}

bool InputFile::skipToFirstLine() {
  for (;;) {
    const size_t feed = content.find('\n');
    if (feed != std::string::npos) {
      content.erase(0, feed + 1);
      contentStart += feed + 1;
      return true;
    }
    contentStart += content.size();
    content.clear();
    // A line that starts beyond the piece's end is the next piece's: one long line must not
    // make every piece read the rest of the file.
    if (finished || contentStart >= pieceEnd) return false;
    if (!readBlock()) throw InputReadError(failureDetail);
  }
}

void InputFile::forEachLine(const std::function<void(stringView_T)>& onLine) {
  string_T line;
  // Decodes one line into line; false when it is not to be handed on.
  auto decode = [&](std::string_view bytes) {
    ++lines;
    if (!sized && offset + lines * SEGMENT_BYTES > limit) {
      throw InputReadError("more than " + std::to_string(lines - 1) +
                           " segments, the bound for an input of unknown size (an eighth of the "
                           "memory, at " +
                           std::to_string(SEGMENT_BYTES) + " bytes a segment and its bytes)");
    }
    if (invalidAtLine != 0) return false;
    line.clear();
    if (!decodeUtf8(bytes, line)) {
      invalidAtLine = lines;
      invalidAtByte = firstInvalidUtf8(bytes) + 1;
      return false;
    }
    return true;
  };
  // A piece takes the lines that start before its end, however far they run.
  auto inPiece = [&](size_t start) { return !piece || contentStart + start < pieceEnd; };
  auto dropBefore = [&](size_t start) {
    content.erase(0, start);
    contentStart += start;
  };
  // After a line that made the buffer grow, the buffer is given back: the line's bytes and its
  // words are then not held at once, nor the buffer kept for the lines after it.
  auto releaseBefore = [&](size_t start) {
    dropBefore(start);
    content.shrink_to_fit();
  };
  if (piece && pieceBegin > 0 && !skipToFirstLine()) return;
  size_t start = 0;
  // Where the search for the next line feed goes on: a long line is searched once, not once
  // for every block it spans.
  size_t searched = 0;
  for (;;) {
    for (size_t end; (end = content.find('\n', std::max(start, searched))) != std::string::npos;) {
      if (!inPiece(start)) break;
      const bool decoded = decode(std::string_view(content).substr(start, end - start));
      start = end + 1;
      if (content.capacity() > LARGEST_KEPT_BUFFER) {
        releaseBefore(start);
        start = searched = 0;
      }
      if (decoded) onLine(line);
    }
    if (finished || !inPiece(start)) break;
    // The rest of the buffer begins the next line; a read failure wins over an invalid
    // sequence before it, as when the whole file is read first.
    dropBefore(start);
    start = 0;
    searched = content.size();
    if (!readBlock()) throw InputReadError(failureDetail);
  }
  if (start < content.size() && inPiece(start)) {
    const bool decoded = decode(std::string_view(content).substr(start));
    releaseBefore(content.size());
    if (decoded) onLine(line);
  }
  if (invalidAtLine != 0) throw InputReadError(invalidDetail(invalidAtLine, invalidAtByte));
}

ReadOutcome NormalInputParser::read(const FileToRead& file, CollectedTranslations& translations) {
  auto translation = std::make_unique<Translation<SimpleWord>>();
  // Not a single line: the file is empty.
  if (!readLines(*file.stream, *translation, file.tokenizer, true)) return ReadOutcome::EMPTY;
  translations.plain.push_back(std::move(translation));
  return ReadOutcome::READ;
}

bool NormalInputParser::readLines(InputFile& stream, Translation<SimpleWord>& into,
                                  SentenceTokenizer* sTokenizer, bool firstOfFile) {
  bool firstLine = true;
  stream.forEachLine([&](stringView_T line) {
    if (firstLine && firstOfFile && holdsSetTag(line)) {
      stream.warnings() += "WARNING: Input file (probably) does not have correct input format\n";
      stream.warnings() += "  in '" + stream.getName() + "' (use -M for SGML input)\n";
    }
    firstLine = false;
    sTokenizer->parseSentence(line, into);
  });
  return !firstLine;
}

}  // namespace quorvan
