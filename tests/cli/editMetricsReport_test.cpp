#include <gtest/gtest.h>

#include "support/runTool.h"

namespace quorvan {

namespace {

// Two segments, two references: the totals and the per-segment lines of -t, -g and -g 2.
TEST(EditMetricsReport, TotalsAndSegmentLines) {
  const std::string dir = makeTempDir();
  writeFile(dir + "/sys", "A b c d\nx a b\n");
  writeFile(dir + "/ref1", "c d a b\na b\n");
  writeFile(dir + "/ref2", "a b c d e\nq\n");
  const ToolRun run =
      runTool({"-c", "sys", "-r", "ref1", "ref2", "-t", "-g", "-g", "2", "-v"}, dir);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // TER: segment 1 takes ref2 (1 deletion) over ref1 (1 shift) on length, segment 2
  // ref1 (1 insertion): 2 / 7. GTM: matches 4 and 1.5 (the run "a b" cut at the
  // average reference length) over 7 candidate and 4.5 + 1.5 reference words; with
  // exponent 2 each segment has one run, so the matches are the same.
  const std::string expected =
      "Total score:\n\n"
      "sys:\t       TER:\t0.2857\n"
      "sys:\t       GTM:\t0.8462\n"
      "sys:\t   GTM_e=2:\t0.8462\n\n"
      "sys:\t1:\t       TER:\t0.2\n"
      "sys:\t1:\t       GTM:\t0.9412\n"
      "sys:\t1:\t   GTM_e=2:\t0.9412\n\n"
      "sys:\t2:\t       TER:\t0.5\n"
      "sys:\t2:\t       GTM:\t0.6667\n"
      "sys:\t2:\t   GTM_e=2:\t0.6667\n\n";
  const std::string report = withoutTimestamp(run.out);
  ASSERT_NE(report.find("Total score:"), std::string::npos) << report;
  EXPECT_EQ(report.substr(report.find("Total score:")), expected);
}

}  // namespace

}  // namespace quorvan
