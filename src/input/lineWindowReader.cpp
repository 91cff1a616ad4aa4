/*
 * Serves a regular file's lines as views into one buffer. look() reads blocks until enough line
 * ends are known, line() cuts the views out, and take() only moves the start, leaving the bytes to
 * be dropped by the next read. The places kept for lines all count from the front of the buffer,
 * so whoever removes bytes there has to shift them too. bytesBeforeLine scans a file by itself,
 * without that buffer.
 */
#include "input/lineWindowReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace quorvan {

LineWindowReader::~LineWindowReader() { close(); }

void LineWindowReader::close() {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

bool LineWindowReader::open(const std::string& path) {
  close();
  // Even a non-blocking open of a pipe would meet its writer, whose bytes would then be
  // lost: look before opening, and again at what was opened.
  auto holdsBytes = [](const struct stat& info) {
    return S_ISREG(info.st_mode) && info.st_size > 0;
  };
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !holdsBytes(info)) return false;
  fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  if (::fstat(fd, &info) != 0 || !holdsBytes(info)) {
    close();
    return false;
  }
  size = static_cast<uint64_t>(info.st_size);
  offset = 0;
  finished = false;
  content.clear();
  start = searched = 0;
  lineEnds.clear();
  return true;
}

std::optional<uint64_t> LineWindowReader::bytesBeforeLine(const std::string& path, size_t lines) {
  LineWindowReader reader;
  if (!reader.open(path)) return std::nullopt;
  // open() has found bytes, so a line follows the first zero lines.
  if (lines == 0) return 0;
  std::vector<char> block(std::min<uint64_t>(BLOCK, reader.size));
  size_t feeds = 0;
  for (uint64_t at = 0; at < reader.size;) {
    const ssize_t got = ::pread(reader.fd, block.data(), block.size(), static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt;
    for (const char* p = block.data(); p < block.data() + got; ++p) {
      p = static_cast<const char*>(
          std::memchr(p, '\n', static_cast<size_t>(block.data() + got - p)));
      if (p == nullptr) break;
      // The line after the feed exists once a byte follows it.
      if (++feeds == lines) {
        // For a 4-byte file of two one-letter lines, one line gives 2; two give 4, which is the
        // size, so none.
        const uint64_t end = at + static_cast<uint64_t>(p - block.data()) + 1;
        if (end < reader.size) return end;
        return std::nullopt;
      }
    }
    at += static_cast<uint64_t>(got);
  }
  return std::nullopt;
}

bool LineWindowReader::readBlock() {
  // The bytes taken go first; a regular file is read one byte beyond its size, to see
  // whether it grew.
  content.erase(0, start);
  for (size_t& end : lineEnds) end -= start;
  searched -= start;
  start = 0;
  // For a size of 10 the first read asks for 11 bytes; after 10 the next asks for 1, and getting
  // none marks the end.
  const size_t want = static_cast<size_t>(std::min<uint64_t>(BLOCK, size + 1 - offset));
  const size_t base = content.size();
  content.resize(base + want);
  for (;;) {
    const ssize_t got = ::read(fd, content.data() + base, want);
    if (got < 0 && errno == EINTR) continue;
    content.resize(base + static_cast<size_t>(std::max<ssize_t>(got, 0)));
    if (got == 0) {
      finished = true;
      // Only the descriptor goes; the lines still in content can be looked at further.
      close();
    }
    if (got < 0) return false;
    offset += static_cast<uint64_t>(got);
    return offset <= size;
  }
}

bool LineWindowReader::look(size_t maxLines, size_t& found) {
  while (lineEnds.size() < maxLines) {
    const void* feed = searched < content.size()
                           ? std::memchr(content.data() + searched, '\n', content.size() - searched)
                           : nullptr;
    if (feed != nullptr) {
      const size_t end = static_cast<size_t>(static_cast<const char*>(feed) - content.data());
      lineEnds.push_back(end);
      searched = end + 1;
      continue;
    }
    searched = content.size();
    if (finished) {
      // A last line without a feed ends at the content's size; the place after it lies beyond
      // that, so a later look does not add it again.
      const size_t lineStart = lineEnds.empty() ? start : lineEnds.back() + 1;
      if (lineStart < content.size()) lineEnds.push_back(content.size());
      break;
    }
    if (!readBlock()) return false;
  }
  found = std::min(lineEnds.size(), maxLines);
  return true;
}

std::string_view LineWindowReader::line(size_t k) const {
  const size_t begin = k == 0 ? start : lineEnds[k - 1] + 1;
  return std::string_view(content).substr(begin, lineEnds[k] - begin);
}

void LineWindowReader::take(size_t count) {
  if (count == 0) return;
  // The bound is for a last line without a feed, whose end is already the content's size.
  start = std::min(lineEnds[count - 1] + 1, content.size());
  lineEnds.erase(lineEnds.begin(), lineEnds.begin() + static_cast<std::ptrdiff_t>(count));
}

void LineWindowReader::swapBuffer(std::string& buffer) {
  // lineEnds is not shifted here, so it has to be empty.
  buffer.assign(content, start);
  content.swap(buffer);
  searched -= start;
  start = 0;
}

void LineWindowReader::dropLargeBuffer(size_t largest) {
  if (content.capacity() <= largest) return;
  // A fresh string is needed because erasing leaves the capacity as it was.
  std::string rest(content, start);
  content.swap(rest);
  searched -= start;
  start = 0;
}

}  // namespace quorvan
