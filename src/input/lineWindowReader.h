#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvan {

// A regular file's lines a window at a time, as views of their bytes: the next lines are
// looked at, then taken, and only the bytes of the lines not yet taken are held. Lines end
// at a line feed, which they leave out; a last line without one is a line too.
class LineWindowReader {
 public:
  LineWindowReader() = default;
  ~LineWindowReader();
  LineWindowReader(const LineWindowReader&) = delete;
  LineWindowReader& operator=(const LineWindowReader&) = delete;

  // False when the path is not a regular file that holds bytes, or cannot be opened.
  bool open(const std::string& path);
  // Finds up to maxLines lines after those taken, with at least one, and no more once
  // their bytes pass maxBytes; the number found, fewer than asked only where the file
  // ends. False when the file cannot be read or grows beyond its size at opening.
  bool look(size_t maxLines, size_t maxBytes, size_t& found);
  // Line k (from 0) of those found, valid until the next look.
  std::string_view line(size_t k) const;
  // The first count lines found are done with.
  void take(size_t count);
  // Every line was taken.
  bool atEnd() const { return finished && lineEnds.empty() && start == content.size(); }

  // The bytes read at a time.
  static constexpr size_t BLOCK = size_t{1} << 20;

 private:
  // Appends the next block to content; false on a failure.
  bool readBlock();
  void close();

  int fd = -1;
  uint64_t size = 0;
  uint64_t offset = 0;  // where the next read starts in the file
  bool finished = false;
  std::string content;
  size_t start = 0;     // where the first line not taken begins in content
  size_t searched = 0;  // where the search for the next line feed goes on
  // Where each line found ends in content (at its line feed, or at the file's end).
  std::vector<size_t> lineEnds;
};

}  // namespace quorvan
