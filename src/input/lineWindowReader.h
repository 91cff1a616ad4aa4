#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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
  // Finds up to maxLines lines after those taken: the number found, fewer only where the
  // file ends. False when the file cannot be read or grows beyond its size at opening.
  bool look(size_t maxLines, size_t& found);
  // Line k (from 0) of those found, valid until the next look.
  std::string_view line(size_t k) const;
  // The first count lines found are done with.
  void take(size_t count);
  // The file's size when it was opened.
  uint64_t bytes() const { return size; }
  // Every line was taken.
  bool atEnd() const { return finished && lineEnds.empty() && start == content.size(); }
  // Between windows, once every line found is taken: the bytes not taken move into buffer,
  // whose room the reader takes, and buffer gets the reader's. One buffer of a thread then
  // serves every file the thread reads in turn, borrowed for a window and given back.
  void swapBuffer(std::string& buffer);
  // Once every line found is taken: a buffer grown beyond `largest` bytes goes, the bytes
  // not taken kept in one of their size.
  void dropLargeBuffer(size_t largest);

  // Where the regular file at path holds more than `lines` lines, the bytes of the first
  // `lines` lines with their line feeds; none where it holds no more, or cannot be opened or
  // read. The file is read only as far as that shows, and kept nowhere.
  static std::optional<uint64_t> bytesBeforeLine(const std::string& path, size_t lines);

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
