#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/runTool.h"

namespace quorvan {

namespace {

// A directory holds far more files than are read ahead at once, whatever the thread count;
// each file's one segment names its place, so a file merged out of turn scores.
constexpr int FILES = 300;

std::string entryName(int k) {
  char name[16];
  std::snprintf(name, sizeof name, "f%03d", k);
  return name;
}

std::string segmentOf(int k) { return "w" + std::to_string(k) + " the cat sat"; }

std::string listing() {
  std::string names;
  for (int k = 0; k < FILES; ++k) names += entryName(k) + "\n";
  return names;
}

// A candidate and a reference directory of one-line files that match file for file.
std::string makeDirectories() {
  const std::string dir = makeTempDir();
  for (const char* side : {"/cand", "/refs"}) {
    mkdir((dir + side).c_str(), 0700);
    for (int k = 0; k < FILES; ++k) {
      writeFile(dir + side + "/" + entryName(k), segmentOf(k) + "\n");
    }
  }
  return dir;
}

}  // namespace

TEST(DirectoryReading, FilesMergeInTheirOrderAcrossReadAheadBatches) {
  const std::string dir = makeDirectories();
  for (const char* threads : {"1", "3"}) {
    ToolRun result = runTool(
        {"-d", "-c", "cand", "-r", "refs", "-w", "--chrf", "-v", "--threads", threads}, dir);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, listing() + listing()) << threads;
    EXPECT_NE(result.out.find("\ncand:\t       WER:\t0\n"), std::string::npos) << threads;
    EXPECT_NE(result.out.find("\ncand:\t300:\t       WER:\t0\n"), std::string::npos) << threads;
    // chrF reads the segments' texts, which small files hand to a shared store.
    EXPECT_NE(result.out.find("\ncand:\t     chrF2:\t1\n"), std::string::npos) << threads;
    EXPECT_NE(result.out.find("\ncand:\t300:\t     chrF2:\t1\n"), std::string::npos) << threads;
  }
}

// A file's warning waits for its turn among the listings, and a file that cannot be read
// ends the run in its turn, however far reading had gone ahead.
TEST(DirectoryReading, MessagesOfAFileInTheMiddleComeInItsTurn) {
  const std::string middle = entryName(FILES / 2);
  const std::string refused =
      "ERROR: Could not open candidate translation file 'cand/" + middle + "'\n";
  struct Case {
    const char* name;
    std::string content;  // of the middle candidate file; empty: a link to nothing
    int status;
    std::string err;
  };
  const Case cases[] = {
      {"sgml-looking", "<tstset> " + segmentOf(FILES / 2) + "\n", 0,
       listing() + "WARNING: Input file (probably) does not have correct input format\n" +
           "  in 'cand/" + middle + "' (use -M for SGML input)\n" + listing()},
      {"invalid", segmentOf(FILES / 2) + "\nbad \xff byte\n", 1,
       listing() + refused + "  not valid UTF-8 at line 2, byte 5\n"},
      {"dangling", "", 1, listing() + refused + "  is a symbolic link to nothing\n"},
  };
  for (const Case& c : cases) {
    const std::string dir = makeDirectories();
    const std::string path = dir + "/cand/" + middle;
    if (c.content.empty()) {
      unlink(path.c_str());
      ASSERT_EQ(symlink("gone", path.c_str()), 0);
    } else {
      writeFile(path, c.content);
    }
    for (const char* threads : {"1", "4"}) {
      ToolRun result = runTool({"-d", "-c", "cand", "-r", "refs", "-w", "--threads", threads}, dir);
      EXPECT_EQ(result.status, c.status) << c.name << " " << threads;
      EXPECT_EQ(result.err, c.err) << c.name << " " << threads;
    }
  }
}

}  // namespace quorvan
