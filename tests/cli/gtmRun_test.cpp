/*
 * Checks how the program treats -g exponents it refuses: the metric is dropped with an error
 * message, and the run fails only if no other metric remains.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/runTool.h"

namespace quorvan {

namespace {

TEST(GTMCommandLine, RefusedExponentOnTheCommandLine) {
  const std::string dir = makeTempDir();
  writeFile(dir + "/c", "a b c\n");
  const std::string refusal = "ERROR: Bad usage of -g parameter (metric will not be computed)\n";
  ToolRun alone = runTool({"-c", "c", "-r", "c", "-g", "0.01"}, dir);
  EXPECT_EQ(alone.status, 1);
  EXPECT_EQ(alone.err, refusal + "ERROR: No metrics were specified\n");
  ToolRun withOthers = runTool({"-c", "c", "-r", "c", "-g", "1e400", "-g", "2", "-p"}, dir);
  // The metrics left over still run, and as the candidate is its own reference, GTM_e=2 is 1.
  EXPECT_EQ(withOthers.status, 0);
  EXPECT_EQ(withOthers.err, refusal);
  EXPECT_NE(withOthers.out.find("GTM_e=2:\t1\n"), std::string::npos) << withOthers.out;
  EXPECT_EQ(withOthers.out.find("GTM_e=1e400"), std::string::npos) << withOthers.out;
}

}  // namespace

}  // namespace quorvan
