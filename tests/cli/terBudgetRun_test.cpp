#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/runTool.h"

namespace quorvan {

namespace {

// 400 random words of three kinds offer a move at nearly every position.
std::string threeWordLine(unsigned seed) {
  std::mt19937 random(seed);
  std::string line;
  for (int k = 0; k < 400; ++k) line += std::string(1, "xyz"[random() % 3]) + " ";
  return line + "\n";
}

// The segment whose search reached its budget warns once, naming itself, on any thread
// count; the other segments and the report go on as usual.
TEST(TerBudgetRun, TheCutSegmentWarnsOnceAndTheRunSucceeds) {
  const std::string dir = makeTempDir();
  writeFile(dir + "/a", "the cat sat on the mat\n" + threeWordLine(1));
  writeFile(dir + "/b", "the cat sat on the mat\nx y z\n");
  writeFile(dir + "/ref", "on the mat the cat sat\n" + threeWordLine(2));
  const std::string warning =
      "Warning: TER of segment 2 of system 1: the shift search stopped at its work budget, "
      "so the edits are an upper bound\n";
  std::string report;
  for (const char* threads : {"1", "3"}) {
    const ToolRun run =
        runTool({"-c", "a", "b", "-r", "ref", "-t", "-v", "--threads", threads}, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, warning);
    const std::string scores = run.out.substr(run.out.find("Total score:"));
    if (report.empty()) report = scores;
    EXPECT_EQ(scores, report);
  }
  // One move puts the first segment right.
  EXPECT_NE(report.find("b:\t1:\t       TER:\t0.1667"), std::string::npos) << report;
}

}  // namespace

}  // namespace quorvan
