/*
 * Checks when the plain-text reader warns that an input looks like SGML: a start tag in the first
 * line triggers one warning, which goes to standard error without failing the run.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/runTool.h"

namespace quorvan {

namespace {

TEST(PlainReader, SgmlLookingFirstLineWarnsOnce) {
  std::string dir = makeTempDir();
  // The tags in the second lines of both files must stay without effect, so one warning is
  // expected, for c.txt only.
  writeFile(dir + "/c.txt", "<tstset x>\n<refset y>\n");
  writeFile(dir + "/r.txt", "a\n<tstset>\n");
  ToolRun run = runTool({"-c", "c.txt", "-r", "r.txt", "-w"}, dir);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "WARNING: Input file (probably) does not have correct input format\n"
            "  in 'c.txt' (use -M for SGML input)\n");
}

// Either set's start tag anywhere in the first line, after other tags or none.
TEST(PlainReader, SgmlStartTagsAnywhereInTheFirstLine) {
  const std::string warning =
      "WARNING: Input file (probably) does not have correct input format\n"
      "  in 'c.txt' (use -M for SGML input)\n";
  struct Case {
    const char* firstLine;
    bool warns;
  };
  // The match is on the bare text, case-sensitive and without a closing bracket: "<refsettle"
  // warns because it begins with "<refset", while the space in "< refset" prevents it.
  const Case cases[] = {
      {"a <b> <<refset", true}, {"x<tstset", true}, {"<tstse", false},
      {"< refset", false},      {"<TSTSET", false}, {"<refsettle", true},
  };
  const std::string dir = makeTempDir();
  writeFile(dir + "/r.txt", "a\n");
  for (const Case& c : cases) {
    writeFile(dir + "/c.txt", std::string(c.firstLine) + "\n");
    ToolRun run = runTool({"-c", "c.txt", "-r", "r.txt", "-w"}, dir);
    EXPECT_EQ(run.err, c.warns ? warning : "") << c.firstLine;
  }
}

}  // namespace

}  // namespace quorvan
