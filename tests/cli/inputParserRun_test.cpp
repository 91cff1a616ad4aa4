#include <gtest/gtest.h>

#include <string>

#include "support/runTool.h"

namespace quorvan {

namespace {

TEST(PlainReader, SgmlLookingFirstLineWarnsOnce) {
  std::string dir = makeTempDir();
  writeFile(dir + "/c.txt", "<tstset x>\n<refset y>\n");
  writeFile(dir + "/r.txt", "a\n<tstset>\n");
  ToolRun run = runTool({"-c", "c.txt", "-r", "r.txt", "-w"}, dir);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "WARNING: Input file (probably) does not have correct input format\n"
            "  in 'c.txt' (use -M for SGML input)\n");
}

}  // namespace

}  // namespace quorvan
