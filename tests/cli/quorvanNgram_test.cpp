/*
 * Runs the tool on texts of a few words and checks the n-gram metrics, PER and F-measure, along
 * with the handling of their optional arguments. Each test writes its own candidate s.txt and
 * reference r.txt to a new directory, so the tests do not depend on each other. The expected
 * figures are short enough to be recomputed by hand when a formula or the report layout changes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/runTool.h"

namespace quorvan {

namespace {

// Totals and segment scores computed by hand from the formulas.
TEST(NgramOptions, ReportsTotalsAndSegmentScores) {
  const std::string dir = makeTempDir();
  writeFile(dir + "/s.txt", "The cat sat on the mat\na dog\n");
  writeFile(dir + "/r.txt", "the cat sat on the mat\nthe dog barked\n");
  ToolRun run = runTool({"-c", "s.txt", "-r", "r.txt", "-n", "-b", "-p", "-f", "3,1", "-v"}, dir);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Totals pool the counts of both segments instead of averaging their scores. PER is (0 + 2) / (6
  // + 3) = 0.2222. BLEU has the precisions 7/8, 5/6, 4/4 and 3/3, whose geometric mean 0.9241
  // times the brevity penalty exp(1 - 9/8) gives 0.8155. Metric names are padded to ten
  // characters, which F-measure_3,1 exceeds.
  EXPECT_EQ(withoutTimestamp(run.out),
            "\nParameters: -c s.txt -r r.txt -n -b -p -f 3,1 -v \n\n\nTotal score:\n\n"
            "s.txt:\t      NIST:\t2.695\n"
            "s.txt:\t      BLEU:\t0.8155\n"
            "s.txt:\t       PER:\t0.2222\n"
            "s.txt:\tF-measure_3,1:\t0.8\n"
            "\n"
            "s.txt:\t1:\t      NIST:\t3.237\n"
            "s.txt:\t1:\t      BLEU:\t1\n"
            "s.txt:\t1:\t       PER:\t0\n"
            "s.txt:\t1:\tF-measure_3,1:\t1\n"
            "\n"
            "s.txt:\t2:\t      NIST:\t0.7925\n"
            "s.txt:\t2:\t      BLEU:\t0.51\n"
            "s.txt:\t2:\t       PER:\t0.6667\n"
            "s.txt:\t2:\tF-measure_3,1:\t0.3636\n"
            "\n");
}

TEST(NgramOptions, RepeatedOptionsAndListNames) {
  const std::string dir = makeTempDir();
  writeFile(dir + "/s.txt", "a b c d e\n");
  writeFile(dir + "/r.txt", "a b c d x\n");
  ToolRun run =
      runTool({"-c", "s.txt", "-r", "r.txt", "--bleu", "1,2", "-b", "-f", "01,01", "-f"}, dir);
  ASSERT_EQ(run.status, 0) << run.err;
  // Repeated metrics are all kept, in command-line order. The precisions are 4/5, 3/4, 2/3 and
  // 1/2: the first two give the square root of 0.6, all four the fourth root of 0.2. The weights
  // "01,01" count as 1,1, so that line has no suffix and equals the default.
  EXPECT_NE(run.out.find("s.txt:\t  BLEU_1,2:\t0.7746\n"
                         "s.txt:\t      BLEU:\t0.6687\n"
                         "s.txt:\t F-measure:\t0.8\n"
                         "s.txt:\t F-measure:\t0.8\n"),
            std::string::npos)
      << run.out;
}

TEST(NgramOptions, RefusedArgumentsLeaveTheMetricOut) {
  struct Case {
    std::vector<std::string> option;
    const char* message;
  };
  const char* bleu = "ERROR: Bad usage of parameter -b (metric will not be computed)\n";
  const char* nist = "ERROR: Bad usage of parameter -n (metric will not be computed)\n";
  const char* fmeasure = "ERROR: Bad usage of -f parameter (metric will not be computed)\n";
  // 4294967297 is 2^32 + 1 and would pass as 1 if it were cut to 32 bits. The long spellings are
  // reported under the short option's name.
  const Case cases[] = {
      {{"-b", ""}, bleu},
      {{"-b", "0"}, bleu},
      {{"-b", "4294967297"}, bleu},
      {{"-b", "1-101"}, bleu},
      {{"--bleu", "1-2000000000"}, bleu},
      {{"-n", "x"}, nist},
      {{"--nist", "1,,2"}, nist},
      {{"-f", "1,0"}, fmeasure},
      {{"--fmeasure", "4294967297,1"}, fmeasure},
  };
  const std::string dir = makeTempDir();
  writeFile(dir + "/s.txt", "a b\n");
  writeFile(dir + "/r.txt", "a c\n");
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-c", "s.txt", "-r", "r.txt"};
    args.insert(args.end(), c.option.begin(), c.option.end());
    // PER leaves the run one metric to compute, so it still ends with status 0.
    args.push_back("-p");
    ToolRun run = runTool(args, dir);
    EXPECT_EQ(run.status, 0) << c.option[1];
    EXPECT_EQ(run.err, c.message) << c.option[1];
    const std::string report = withoutTimestamp(run.out);
    EXPECT_NE(report.find("s.txt:\t       PER:\t0.5\n\n"), std::string::npos) << report;
    // The first and last match are the same only if one score starts with 0. The check above rules
    // out that there is none.
    EXPECT_EQ(report.find(":\t0"), report.rfind(":\t0")) << report;  // PER only
  }
}

TEST(NgramOptions, ValuesBeginningWithDashAreOptions) {
  const std::string dir = makeTempDir();
  writeFile(dir + "/s.txt", "a b\n");
  writeFile(dir + "/r.txt", "a b\n");
  // Here -n must take its default rather than swallow -b as its list, so both metrics have to
  // appear.
  ToolRun run = runTool({"-c", "s.txt", "-r", "r.txt", "-n", "-b"}, dir);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("      NIST:\t"), std::string::npos);
  EXPECT_NE(run.out.find("      BLEU:\t1\n"), std::string::npos);

  // With no other metric to fall back on, the same refused argument now ends the run with status
  // 1.
  ToolRun refused = runTool({"-c", "s.txt", "-r", "r.txt", "-b", "x"}, dir);
  EXPECT_EQ(refused.status, 1);
  // Searching backwards from position 0 tests for a prefix, so more text may follow the two
  // messages.
  EXPECT_EQ(refused.err.rfind("ERROR: Bad usage of parameter -b (metric will not be computed)\n"
                              "ERROR: No metrics were specified\n",
                              0),
            0u)
      << refused.err;
}

}  // namespace

}  // namespace quorvan
