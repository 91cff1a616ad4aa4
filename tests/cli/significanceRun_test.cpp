/*
 * Checks the significance tests, imported segment scores and table formats by making the tool
 * agree with itself. Runs with a fixed seed are read back as JSON, and their scores, intervals and
 * p-values are compared across metrics, across ways of asking for the same test, and with the text
 * tables. The fixture supplies the input and two ways to run it: one expects success and parses
 * the result, the other returns the raw run for cases that must fail. The equalities are mostly
 * exact, so they hold only while the compared runs use the same draws.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "support/runTool.h"
#include "util/sha256.h"

namespace quorvan {

namespace {

using Json = nlohmann::json;

// Three systems over six segments against one reference of four words per segment, so that a
// system's WER is the mean of its segment WERs.
class SignificanceRun : public ::testing::Test {
 protected:
  // The word errors are 3, 7 and 13 of 24, so the systems differ clearly and in file order.
  // Segments must keep four reference words: with unequal lengths the mean of segment rates would
  // no longer equal the corpus rate, and imported scores could not reproduce WER.
  void SetUp() override {
    dir = makeTempDir();
    writeFile(dir + "/ref.txt", "a b c d\ne f g h\ni j k l\nm n o p\nq r s t\nu v w x\n");
    writeFile(dir + "/one.txt", "a b c d\ne f g x\ni j k l\nm n o p\nq r x x\nu v w x\n");
    writeFile(dir + "/two.txt", "a x c d\ne f g h\ni x x l\nm n o x\nq r s t\nx x x x\n");
    writeFile(dir + "/three.txt", "x x x d\ne f x x\ni j x x\nx n o x\nx r s x\nu x x x\n");
  }

  // The seed is always 3, which lets two calls with the same tests be compared number by number.
  // The extra options go before --format, so a list of files at their end is closed by the next
  // option.
  Json json(std::vector<std::string> extra) const {
    std::vector<std::string> args = {"-c", "one.txt", "two.txt", "three.txt", "-r", "ref.txt"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), {"--format", "json", "--seed", "3"});
    const ToolRun run = runTool(args, dir);
    EXPECT_EQ(run.status, 0) << run.err;
    return Json::parse(run.out);
  }
  // Leaves the status unchecked and the output unparsed, since callers expect an error. WER is
  // already requested, which is what makes an imported metric named WER clash.
  ToolRun refused(std::vector<std::string> extra) const {
    std::vector<std::string> args = {"-c", "one.txt", "two.txt", "three.txt",
                                     "-r", "ref.txt", "-w"};
    args.insert(args.end(), extra.begin(), extra.end());
    return runTool(args, dir);
  }

  std::string dir;
};

// Results of metric in system order.
std::vector<Json> resultsOf(const Json& document, const std::string& metric) {
  std::vector<Json> found;
  for (const Json& entry : document["results"]) {
    if (entry["metric"] == metric) found.push_back(entry);
  }
  return found;
}

// Feeds WER's own segment scores back as a metric called "mine". Whatever is derived from segment
// scores must then come out the same for both, whether built in or imported.
TEST_F(SignificanceRun, ImportedSegmentScoresOfWerGiveWersIntervalsAndPValues) {
  const Json segments = json({"-w", "-v"});
  const std::vector<Json> wer = resultsOf(segments, "WER");
  std::vector<std::string> files;
  for (size_t j = 0; j < 3; ++j) {
    std::string lines;
    // dump() writes enough digits to read the same double back, so the import loses no precision.
    for (const Json& score : wer[j]["segments"]) lines += score.dump() + '\n';
    files.push_back(dir + "/wer" + std::to_string(j));
    writeFile(files.back(), lines);
  }
  std::vector<std::string> args = {"-w",           "-v",       "-conf",       "200",
                                   "--paired-bs",  "300",      "--paired-ar", "400",
                                   "--paired-all", "--scores", "mine:lower"};
  // The files have to come last, directly after the metric's name, and in candidate order, as each
  // file belongs to the candidate at its position.
  args.insert(args.end(), files.begin(), files.end());
  const Json both = json(args);
  const std::vector<Json> builtIn = resultsOf(both, "WER");
  const std::vector<Json> imported = resultsOf(both, "mine");
  ASSERT_EQ(imported.size(), 3u);
  for (size_t j = 0; j < 3; ++j) {
    // value() below yields null for a missing field, and two nulls are equal. This line makes sure
    // that at least the interval is really there to compare.
    ASSERT_TRUE(imported[j].contains("interval"));
    for (const char* field :
         {"score", "interval", "segments", "paired_bs", "paired_ar", "rank", "cluster"}) {
      EXPECT_EQ(imported[j].value(field, Json()), builtIn[j].value(field, Json())) << field << j;
    }
    EXPECT_TRUE(imported[j]["lower_is_better"]);
  }
  size_t compared = 0;
  for (const Json& pair : both["pairs"]) {
    if (pair["metric"] != "mine") continue;
    for (const Json& other : both["pairs"]) {
      if (other["metric"] == "WER" && other["system"] == pair["system"] &&
          other["versus"] == pair["versus"]) {
        EXPECT_EQ(pair["paired_bs"], other["paired_bs"]);
        EXPECT_EQ(pair["paired_ar"], other["paired_ar"]);
        EXPECT_EQ(pair["difference"], other["difference"]);
        ++compared;
      }
    }
  }
  // Three systems form three pairs. Without the count the nested loops would pass even if no pair
  // had been found.
  EXPECT_EQ(compared, 3u);
  // The signature hashes the bytes of the score files joined in command-line order and keeps the
  // first 12 hex digits.
  std::string bytes;
  for (const std::string& file : files) bytes += readFile(file);
  EXPECT_NE(
      both["signature"].get<std::string>().find("|mine:lower:" + sha256Hex(bytes).substr(0, 12)),
      std::string::npos);
}

// A pair (a, b) of --paired-all is the test of b against the baseline a, on the same draws.
TEST_F(SignificanceRun, EveryPairIsTheSingleBaselineTest) {
  const std::vector<std::string> tests = {"-w", "-b", "--paired-bs", "200", "--paired-ar", "300"};
  std::vector<std::string> all = tests;
  all.insert(all.end(), {"--paired-all", "--correction", "bonferroni", "--alpha", "0.1"});
  const Json everyPair = json(all);
  EXPECT_EQ(everyPair["correction"], "bonferroni");
  EXPECT_EQ(everyPair["alpha"], 0.1);
  // Three system pairs for each of two metrics.
  ASSERT_EQ(everyPair["pairs"].size(), 6u);
  for (const std::string baseline : {"one.txt", "two.txt"}) {
    std::vector<std::string> single = tests;
    single.insert(single.end(), {"--baseline", baseline});
    // A separate run, but json() gives it the same seed, so its p-values can be expected to match
    // exactly.
    const Json alone = json(single);
    for (const Json& pair : everyPair["pairs"]) {
      if (pair["system"] != baseline) continue;
      for (const Json& entry : resultsOf(alone, pair["metric"])) {
        if (entry["system"] != pair["versus"]) continue;
        EXPECT_EQ(pair["paired_bs"]["p"], entry["paired_bs"]["p"]);
        EXPECT_EQ(pair["paired_ar"]["p"], entry["paired_ar"]["p"]);
        // Bonferroni multiplies by the 3 pairs of one metric, not by all 6 tests, and caps at 1: a
        // p of 0.02 becomes 0.06, a p of 0.4 becomes 1 instead of 1.2.
        EXPECT_EQ(pair["paired_bs"]["p_adjusted"],
                  std::min(1.0, 3 * entry["paired_bs"]["p"].get<double>()));
      }
    }
  }
}

TEST_F(SignificanceRun, CometJsonWithPathsInAnotherFolder) {
  writeFile(dir + "/sysA.txt", "a b c d\ne f g h\n");
  writeFile(dir + "/sysB.txt", "a b c x\ne f x x\n");
  writeFile(dir + "/ref2.txt", "a b c d\ne f g h\n");
  // The macro is a string literal joined to the path at compile time. The full path is needed
  // because the tool runs in the temporary folder.
  const std::string scores = QUORVAN_SOURCE_DIR "/tests/input/fixtures/scores/comet.json";
  const ToolRun run = runTool({"-c", "sysA.txt", "sysB.txt", "-r", "ref2.txt", "--scores",
                               "comet22", scores, "--format", "tsv"},
                              dir);
  ASSERT_EQ(run.status, 0) << run.err;
  // The leading newline ties the match to the start of a row, and the empty segment column picks
  // the system's total.
  EXPECT_NE(run.out.find("\nsysA.txt\tcomet22\t\t0.33125\t"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\nsysB.txt\tcomet22\t\t0.2505\t"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("|comet22:" + sha256Hex(readFile(scores)).substr(0, 12) + "\n"),
            std::string::npos);
}

TEST_F(SignificanceRun, Refusals) {
  // "short" lacks segments 3 to 6, "mme" names one system with one score, and "six" is complete,
  // so that it passes the count checks and reaches the later refusals.
  writeFile(dir + "/short", "0.5\n0.25\n");
  writeFile(dir + "/mme", "one.txt 1\n");
  writeFile(dir + "/six", "1\n2\n3\n4\n5\n6\n");
  const struct {
    std::vector<std::string> extra;
    std::string err;
  } cases[] = {
      {{"--paired-all"}, "ERROR: --paired-all needs --paired-bs or --paired-ar\n"},
      {{"--paired-bs", "--correction", "holm"}, "ERROR: --correction needs --paired-all\n"},
      {{"--paired-bs", "--alpha", "0.1"}, "ERROR: --alpha needs --paired-all\n"},
      {{"--paired-bs", "--human-agreement"}, "ERROR: --human-agreement needs --paired-all\n"},
      {{"--paired-bs", "--paired-all", "--correction", "sidak"},
       "ERROR: Bad usage of --correction\n"},
      {{"--paired-bs", "--paired-all", "--alpha", "1"}, "ERROR: Bad usage of --alpha\n"},
      {{"--format", "html"}, "ERROR: Bad usage of --format\n"},
      {{"--scores", "x:up", "short"},
       "ERROR: Bad usage of --scores: 'x:up' (--scores NAME[:lower] FILE...)\n"},
      {{"--scores", "x", "short", "short"},
       "ERROR: Cannot use the scores for 'x'\n  2 files for 3 candidates: give one file with every "
       "system or one file per candidate\n"},
      {{"--scores", "x", "mme"},
       "ERROR: Cannot use the scores for 'x'\n  mme: candidate 'one.txt' has no score for segment "
       "2\n"},
      {{"--scores", "x", "short", "short", "short"},
       "ERROR: Cannot use the scores for 'x'\n  short: candidate 'one.txt' has no score for "
       "segment 3\n"},
      {{"--scores", "WER", "six", "six", "six"},
       "ERROR: Cannot use the scores for 'WER'\n  the run has a metric of that name already\n"},
      {{"--scores", "x", "six", "six", "six", "--scores", "x:lower", "six", "six", "six"},
       "ERROR: Cannot use the scores for 'x'\n  the run has a metric of that name already\n"},
      {{"--scores", "x", "missing"},
       "ERROR: Cannot use the scores for 'x'\n  missing: cannot be read (no such file or "
       "directory)\n"},
  };
  // A report over a score file would destroy it.
  const ToolRun over = refused({"--scores", "x", "six", "six", "six", "-o", "six"});
  EXPECT_EQ(over.status, 1);
  EXPECT_EQ(over.err, "ERROR: Output file 'six' is also an input file\n");
  // The refusal has to come before the output file is opened for writing, or the scores would
  // already be gone.
  EXPECT_EQ(readFile(dir + "/six"), "1\n2\n3\n4\n5\n6\n");
  for (const auto& c : cases) {
    const ToolRun run = refused(c.extra);
    EXPECT_EQ(run.status, 1) << c.err;
    // Compares just the expected beginning, so text may follow the message. The next check makes
    // sure that no report was printed before the refusal.
    EXPECT_EQ(run.err.substr(0, c.err.size()), c.err);
    EXPECT_EQ(run.out.find("Total score"), std::string::npos) << c.err;
  }
}

// Every cell of the tables holds the JSON's score, half-width and cluster at 17 digits.
TEST_F(SignificanceRun, TablesShowTheJsonNumbers) {
  // The seed is repeated here because the table runs below do not go through json(); without it
  // their intervals and clusters could come from other draws.
  const std::vector<std::string> options = {"-w",  "-b",           "-conf",    "100", "--paired-bs",
                                            "100", "--paired-all", "--digits", "17",  "--seed",
                                            "3"};
  const Json document = json(options);
  for (const char* format : {"table", "markdown", "latex"}) {
    std::vector<std::string> args = {"-c", "one.txt", "two.txt", "three.txt", "-r", "ref.txt"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"--format", format});
    const ToolRun run = runTool(args, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    for (const Json& entry : document["results"]) {
      // Tables print half the interval's width: bounds 0.1 and 0.3 would show as ± 0.1.
      const double half =
          (entry["interval"][1].get<double>() - entry["interval"][0].get<double>()) / 2;
      // Wrapped in Json so that dump() writes it by the same number rules as the score. The match
      // is on text, so even a differently written equal value would fail.
      Json halfJson = half;
      const std::string plusMinus = std::string(format) == "latex" ? " $\\pm$ " : " \u00b1 ";
      const std::string cell = entry["score"].dump() + plusMinus + halfJson.dump() + " (" +
                               entry["cluster"].dump() + ")";
      EXPECT_NE(run.out.find(cell), std::string::npos) << format << ' ' << cell << '\n' << run.out;
    }
  }
}

}  // namespace

}  // namespace quorvan
