/*
 * Checks how --names relabels the two example systems in the text, JSON and TSV reports, and how
 * unusable name lists are refused. Each test goes through run(), which puts its own options behind
 * the fixed example arguments and starts the tool in the source directory, where the relative
 * example/ paths resolve.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "support/runTool.h"

namespace quorvan {

namespace {

const std::vector<std::string> EXAMPLE = {"-c", "example/system-a.txt", "example/system-b.txt",
                                          "-r", "example/ref1.txt",     "example/ref2.txt",
                                          "-b"};

ToolRun run(std::vector<std::string> extra) {
  std::vector<std::string> args = EXAMPLE;
  args.insert(args.end(), extra.begin(), extra.end());
  return runTool(args, QUORVAN_SOURCE_DIR);
}

// The names take the paths' place everywhere, and --baseline names a system by them.
TEST(SystemNames, ReplaceThePathsInEveryReport) {
  const ToolRun text = run({"--names", "A", "Bee", "--paired-ar", "50", "--baseline", "Bee"});
  ASSERT_EQ(text.status, 0) << text.err;
  const std::string body = withoutTimestamp(text.out);
  // Names are padded on the left to the longest one: "A" gets two spaces to match "Bee". The
  // newline in front pins that width.
  EXPECT_NE(body.find("\n  A:\t      BLEU:\t0.6429\nBee:\t      BLEU:\t0.1478\n"),
            std::string::npos)
      << body;
  EXPECT_NE(body.find("Approximate randomization against Bee (50 trials)"), std::string::npos);
  // Only the echoed parameters still hold the paths.
  EXPECT_EQ(body.find("example/system-a.txt", body.find("Total score")), std::string::npos);

  const ToolRun json = run({"--names", "A", "Bee", "--format", "json"});
  const nlohmann::json document = nlohmann::json::parse(json.out);
  EXPECT_EQ(document["systems"], nlohmann::json({"A", "Bee"}));
  // With -b as the one metric there is one result per system, so index 1 is the second system.
  EXPECT_EQ(document["results"][1]["system"], "Bee");
  const ToolRun tsv = run({"--names", "A", "Bee", "--format", "tsv"});
  EXPECT_NE(tsv.out.find("\nBee\tBLEU\t"), std::string::npos) << tsv.out;
}

TEST(SystemNames, Refusals) {
  // The last case shows that a path is no longer accepted as the baseline once names are given.
  const struct {
    std::vector<std::string> extra;
    const char* message;
  } cases[] = {
      {{"--names", "A"}, "ERROR: --names gives 1 names for 2 candidate systems\n"},
      {{"--names", "A", "B", "C"}, "ERROR: --names gives 3 names for 2 candidate systems\n"},
      {{"--names", "A", "A"}, "ERROR: --names gives 'A' twice\n"},
      {{"--names", "A", "B", "--paired-bs", "--baseline", "example/system-a.txt"},
       "ERROR: Unknown baseline example/system-a.txt\n"},
  };
  for (const auto& c : cases) {
    const ToolRun refused = run(c.extra);
    EXPECT_EQ(refused.status, 1) << c.message;
    EXPECT_EQ(refused.err, c.message);
    EXPECT_EQ(refused.out, "");
  }
}

}  // namespace

}  // namespace quorvan
