#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/runTool.h"

namespace quorvan {

namespace {

#ifndef __SANITIZE_ADDRESS__
// Batch systems cap the address space (ulimit -v); a run that fits on one thread must fit
// on every thread count, although each thread could reserve a stack and an allocator arena.
TEST(ThreadsUnderMemoryLimit, EveryThreadCountGivesTheOneThreadReport) {
  const std::string dir = makeTempDir();
  std::vector<std::string> args = {"-c"};
  unsigned state = 7;
  auto line = [&state] {
    std::string text;
    for (int w = 0; w < 20; ++w) {
      state = state * 1103515245u + 12345u;
      text += "w" + std::to_string((state >> 16) % 5000) + ' ';
    }
    return text + '\n';
  };
  for (int file = 0; file <= 16; ++file) {
    std::string content;
    for (int i = 0; i < 1000; ++i) content += line();
    const std::string name = "f" + std::to_string(file) + ".txt";
    writeFile(dir + "/" + name, content);
    if (file > 0) args.push_back(name);
  }
  args.insert(args.end(), {"-r", "f0.txt", "-b", "-t", "--chrf", "-conf", "10", "--seed", "1"});

  std::string oneThread;
  for (const char* threads : {"1", "2", "16", "64"}) {
    std::vector<std::string> limited = {"--as=600000000", "--", QUORVAN_BINARY};
    limited.insert(limited.end(), args.begin(), args.end());
    limited.insert(limited.end(), {"--threads", threads});
    const ToolRun run = runProgram("/usr/bin/prlimit", limited, dir);
    ASSERT_EQ(run.status, 0) << threads << " threads: " << run.err;
    // Past the date, the time taken and the parameters, which name the thread count.
    const std::string report = run.out.substr(run.out.find("\nTotal score:"));
    if (oneThread.empty()) oneThread = report;
    EXPECT_EQ(report, oneThread) << threads << " threads";
  }
}
#endif

}  // namespace

}  // namespace quorvan
