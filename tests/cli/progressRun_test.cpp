// The progress line from the command line: never where standard error is a file or pipe
// unless --progress asks for it, and then only on standard error, cleared at the end and
// taken off before every message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/runTool.h"

namespace quorvan {

namespace {

// The error stream without the drawn lines: each is "\r", its text and "\x1b[K".
std::string withoutProgress(const std::string& err) {
  std::string rest;
  for (size_t at = 0; at < err.size();) {
    if (err[at] != '\r') {
      rest += err[at++];
      continue;
    }
    const size_t end = err.find("\x1b[K", at);
    if (end == std::string::npos) return rest + err.substr(at);
    at = end + 3;
  }
  return rest;
}

class ProgressRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = makeTempDir();
    writeFile(dir + "/a.txt", "the cat sat\na dog barks\nbirds fly\n");
    writeFile(dir + "/b.txt", "a cat sat\nthe dog barks\nbirds flew\n");
    writeFile(dir + "/ref.txt", "the cat sat down\na dog barked\nbirds fly high\n");
  }
  ToolRun run(const std::vector<std::string>& extra) {
    std::vector<std::string> args = {
        "-c",    "a.txt", "b.txt",  "-r", "ref.txt",     "-b", "-t",          "-b", "1-200",
        "-conf", "20",    "--seed", "1",  "--paired-bs", "30", "--paired-ar", "30"};
    args.insert(args.end(), extra.begin(), extra.end());
    return runTool(args, dir);
  }
  std::string dir;
};

TEST_F(ProgressRun, OnlyForcedOntoAPipeAndNeverInTheReport) {
  const ToolRun plain = run({});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.err.find('\r'), std::string::npos) << plain.err;
  EXPECT_EQ(run({"--progress", "--quiet"}).err, plain.err);  // the last of the two holds

  const ToolRun forced = run({"--progress"});
  EXPECT_EQ(forced.status, 0);
  const auto scores = [](const std::string& report) { return report.substr(report.find("Total")); };
  EXPECT_EQ(scores(forced.out), scores(plain.out));
  for (const char* phase : {"\rreading 0/3 (0%)", "\rsegments 0/6 (0%)", "\rsamples 0/20 (0%)",
                            "\rpaired tests 0/90 (0%)"}) {
    EXPECT_NE(forced.err.find(phase), std::string::npos) << phase << " in " << forced.err;
  }
  EXPECT_TRUE(forced.err.ends_with("\r\x1b[K")) << forced.err;
  // The refused -b argument's message stands on a line of its own, as without the line.
  EXPECT_EQ(withoutProgress(forced.err), plain.err);
}

}  // namespace

}  // namespace quorvan
