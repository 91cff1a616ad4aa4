#include "util/progress.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "support/runTool.h"

using namespace quorvan;

namespace {

// What a progress line in the mode writes to a fresh file while the steps run.
template <typename Steps>
std::string writtenBy(ProgressLine::Mode mode, Steps steps) {
  const std::string path = makeTempDir() + "/err";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  {
    ProgressLine line(mode, fd);
    steps(line);
  }
  ::close(fd);
  return readFile(path);
}

}  // namespace

TEST(ProgressLine, TextShowsThePhaseAndHowFar) {
  EXPECT_EQ(ProgressLine::lineText("segments", 1204, 3004), "segments 1204/3004 (40%)");
  EXPECT_EQ(ProgressLine::lineText("samples", 0, 1000), "samples 0/1000 (0%)");
  EXPECT_EQ(ProgressLine::lineText("paired tests", 7, 7), "paired tests 7/7 (100%)");
  EXPECT_EQ(ProgressLine::lineText("reading", 3, 0), "reading 3");
}

TEST(ProgressLine, NothingReachesAFileUnlessForced) {
  auto run = [](ProgressLine& line) {
    line.phase("segments", 10);
    line.advance(5);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  };
  EXPECT_EQ(writtenBy(ProgressLine::Mode::AUTOMATIC, run), "");
  EXPECT_EQ(writtenBy(ProgressLine::Mode::OFF, run), "");
  const std::string forced = writtenBy(ProgressLine::Mode::FORCED, run);
  EXPECT_EQ(forced.rfind("\rsegments 0/10 (0%)\x1b[K", 0), 0u) << forced;
  EXPECT_NE(forced.find("\rsegments 5/10 (50%)\x1b[K"), std::string::npos) << forced;
  // Cleared at the end: nothing of the line is left on the screen.
  EXPECT_TRUE(forced.ends_with("\r\x1b[K")) << forced;
}

TEST(ProgressLine, RedrawsAtMostTenTimesASecond) {
  const auto start = std::chrono::steady_clock::now();
  const std::string written = writtenBy(ProgressLine::Mode::FORCED, [](ProgressLine& line) {
    line.phase("samples", 1000000);
    for (int i = 0; i < 50; ++i) {
      line.advance(1000);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  const auto tenths = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - start)
                          .count() /
                      100;
  const auto draws = std::count(written.begin(), written.end(), '\r') - 1;  // less the clear
  EXPECT_GE(draws, 2);
  EXPECT_LE(draws, tenths + 1);  // the first draw, then one per tenth of a second at most
}

TEST(ProgressLine, ClearTakesTheLineOffBeforeAMessage) {
  const std::string written = writtenBy(ProgressLine::Mode::FORCED, [](ProgressLine& line) {
    line.phase("reading", 2);
    line.clear();
    line.clear();  // nothing left to take off
  });
  EXPECT_EQ(written, "\rreading 0/2 (0%)\x1b[K\r\x1b[K");
}
