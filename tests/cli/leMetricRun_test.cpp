/*
 * Checks how the command line accepts the tree metrics, using plain text that has no tree nodes.
 * Reaching the "No translations stored" error therefore shows that the options were accepted, and
 * mixing in a word metric has to fail with a different error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/runTool.h"

namespace quorvan {

namespace {

struct Fixture {
  std::string dir = makeTempDir();
  Fixture() {
    writeFile(dir + "/cand.txt", "a b\n");
    writeFile(dir + "/ref.txt", "a b\n");
  }
  // The options follow the reference file and begin with a dash, which ends the list of names that
  // `-r` takes.
  ToolRun run(std::vector<std::string> options) const {
    std::vector<std::string> args = {"-c", "cand.txt", "-r", "ref.txt"};
    args.insert(args.end(), options.begin(), options.end());
    return runTool(args, dir);
  }
};

}  // namespace

TEST(LEMetricOptions, EveryFormSelectsAMetricAndTakesItsValue) {
  Fixture fixture;
  // Even the value "x" draws no complaint of its own, and the last row shows that the three
  // metrics may be combined.
  const std::vector<std::vector<std::string>> selections = {
      {"-sempos"},
      {"--semantic-pos-overlap", "wordFunc"},
      {"-func", "sonsTlemma"},
      {"--functor-overlap"},
      {"-void"},
      {"--void-overlap", "x"},
      {"-sempos", "-func", "-void"},
  };
  for (const auto& options : selections) {
    ToolRun run = fixture.run(options);
    EXPECT_EQ(run.status, 1) << options[0];
    // Only the tree-layer reader fills tree nodes, so plain input has none to score.
    EXPECT_EQ(run.err, "ERROR: No translations stored. Probably wrong input format\n")
        << options[0];
  }
}

TEST(LEMetricOptions, RefusedTogetherWithOtherMetrics) {
  Fixture fixture;
  // Both orders are tried, so the refusal cannot depend on which metric comes first.
  for (const auto& options :
       std::vector<std::vector<std::string>>{{"-sempos", "-w"}, {"-w", "-void", "wordPar"}}) {
    ToolRun run = fixture.run(options);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "ERROR: Cannot compute SempPOS with other metrics\n");
    EXPECT_NE(run.out.find("[-sempos]"), std::string::npos) << "the usage text follows";
  }
}

}  // namespace quorvan
