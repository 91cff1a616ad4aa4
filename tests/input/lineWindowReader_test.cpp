#include "input/lineWindowReader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/runTool.h"

namespace quorvan {

namespace {

// How a window's lines are done with: half taken, the rest found again by the next look; all
// taken, the buffer borrowed from a thread for the window; all taken, a grown buffer let go.
enum class Taking { HALF, BORROWED, DROPPED };

// Every line of the file, read in windows of at most `lines` lines.
std::vector<std::string> windowLines(const std::string& path, size_t lines, Taking taking) {
  LineWindowReader reader;
  EXPECT_TRUE(reader.open(path));
  std::vector<std::string> all;
  std::string threadBuffer = "left over";
  size_t found = 0;
  for (;;) {
    if (taking == Taking::BORROWED) reader.swapBuffer(threadBuffer);
    if (!reader.look(lines, found) || found == 0) break;
    EXPECT_LE(found, lines);
    const size_t taken = taking == Taking::HALF ? (found + 1) / 2 : found;
    for (size_t k = 0; k < taken; ++k) all.emplace_back(reader.line(k));
    reader.take(taken);
    if (taking == Taking::BORROWED) reader.swapBuffer(threadBuffer);
    if (taking == Taking::DROPPED) reader.dropLargeBuffer(0);
  }
  EXPECT_TRUE(reader.atEnd());
  return all;
}

// Lines cut at line feeds only, a last line without one a line too, and lines that span the
// blocks the file is read in.
TEST(LineWindowReader, LinesAreThoseOfTheWholeFile) {
  const std::string dir = makeTempDir();
  std::string large;
  for (size_t k = 0; large.size() < 2 * LineWindowReader::BLOCK + 100; ++k) {
    large += std::string(k % 7 == 0 ? 300000 : k % 50, static_cast<char>('a' + k % 26)) + '\n';
  }
  const std::string texts[] = {"a",    "a\n",       "a\n\nb", "\n",
                               "\n\n", "x\r\ny \n", large,    large + "tail"};
  for (const std::string& text : texts) {
    writeFile(dir + "/f", text);
    std::vector<std::string> expected;
    for (size_t from = 0; from < text.size();) {
      const size_t feed = std::min(text.find('\n', from), text.size());
      expected.push_back(text.substr(from, feed - from));
      from = feed + 1;
    }
    for (size_t lines : {1, 3, 1000}) {
      for (Taking taking : {Taking::HALF, Taking::BORROWED, Taking::DROPPED}) {
        EXPECT_EQ(windowLines(dir + "/f", lines, taking), expected)
            << text.size() << " bytes, " << lines << " lines, " << static_cast<int>(taking);
      }
    }
  }
}

TEST(LineWindowReader, OpensOnlyRegularFilesThatHoldBytes) {
  const std::string dir = makeTempDir();
  writeFile(dir + "/empty", "");
  LineWindowReader reader;
  for (const std::string name : {"/empty", "/missing", ""}) {
    EXPECT_FALSE(reader.open(dir + name)) << name;
  }
}

// Lines are counted as a reading would find them, a last line without its line feed
// included, also across blocks; a file that cannot be read holds none.
TEST(LineWindowReader, BytesBeforeALineOnlyWhereTheFileHoldsMore) {
  const std::string dir = makeTempDir();
  struct Case {
    std::string content;
    size_t lines;
    std::optional<uint64_t> bytes;
  };
  const std::string manyLines(LineWindowReader::BLOCK + 5, '\n');
  const Case cases[] = {
      {"a", 0, 0},
      {"a", 1, std::nullopt},
      {"a\n", 1, std::nullopt},
      {"a\nbc", 1, 2},
      {"a\nb\n", 2, std::nullopt},
      {"\n\n\n", 2, 2},
      {manyLines, LineWindowReader::BLOCK + 4, LineWindowReader::BLOCK + 4},
      {manyLines, LineWindowReader::BLOCK + 5, std::nullopt},
  };
  for (const Case& c : cases) {
    writeFile(dir + "/f", c.content);
    EXPECT_EQ(LineWindowReader::bytesBeforeLine(dir + "/f", c.lines), c.bytes)
        << c.content.size() << " bytes, " << c.lines;
  }
  EXPECT_EQ(LineWindowReader::bytesBeforeLine(dir + "/none", 0), std::nullopt);
}

}  // namespace

}  // namespace quorvan
