/*
 * Checks how the quorvan tool reports systems made of several training runs, in its JSON, text,
 * TSV and table output and in its refusals. The suite writes six candidate files once; each test
 * calls run, which builds a command line over them and returns the process's result. The --runs
 * option cuts the candidate list into consecutive groups of that size, so the same six files act
 * as two, three or six systems. A fixed seed lets separate invocations be compared number for
 * number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/runTool.h"

namespace quorvan {

namespace {

using Json = nlohmann::json;

// Two systems of three runs each over the shipped example: a run of "good" takes a segment
// from system-b where (segment + run) % 5 == 0, a run of "weak" wherever (segment + run) % 3
// != 0, so the runs differ and good is the better system.
class RunsCommandLine : public ::testing::Test {
 protected:
  // Runs once before the first test, so the directory is static and its files are shared; a test
  // that changed them would affect later ones.
  static void SetUpTestSuite() {
    directory = new std::string(makeTempDir());
    const std::string source = QUORVAN_SOURCE_DIR;
    const std::vector<std::string> a = lines(readFile(source + "/example/system-a.txt"));
    const std::vector<std::string> b = lines(readFile(source + "/example/system-b.txt"));
    for (const char* system : {"good", "weak"}) {
      for (size_t r = 0; r < 3; ++r) {
        std::string text;
        for (size_t i = 0; i < a.size(); ++i) {
          // For segment 4, good1 takes b's line because 4 + 1 is divisible by 5, while weak2 keeps
          // a's because 4 + 2 is divisible by 3. System b needs at least as many lines as a.
          const bool fromB = system[0] == 'g' ? (i + r) % 5 == 0 : (i + r) % 3 != 0;
          text += (fromB ? b[i] : a[i]) + '\n';
        }
        writeFile(*directory + '/' + system + std::to_string(r) + ".txt", text);
      }
    }
    writeFile(*directory + "/ref.txt", readFile(source + "/example/ref1.txt"));
  }

  static ToolRun run(std::vector<std::string> extra, size_t files = 6) {
    std::vector<std::string> args = {"-c"};
    for (size_t f = 0; f < files; ++f) {
      // Files 0 to 2 are good0 to good2 and 3 to 5 are weak0 to weak2, so a count of 4 ends with
      // weak0.
      args.push_back((f < 3 ? "good" : "weak") + std::to_string(f % 3) + ".txt");
    }
    args.insert(args.end(), {"-r", "ref.txt", "-b", "-t", "--seed", "7"});
    args.insert(args.end(), extra.begin(), extra.end());
    return runTool(args, *directory);
  }

  static std::string* directory;
};

std::string* RunsCommandLine::directory = nullptr;

// Sample standard deviation: the divisor is one less than the count, so at least two values are
// needed. For 1, 2 and 3 the mean is 2, the squares add up to 2, and 2 / 2 gives 1.
double deviation(const std::vector<double>& values) {
  double mean = 0;
  for (double v : values) mean += v / static_cast<double>(values.size());
  double squares = 0;
  for (double v : values) squares += (v - mean) * (v - mean);
  return std::sqrt(squares / static_cast<double>(values.size() - 1));
}

// JSON's numbers against each run's own total, and the text and TSV reports showing them.
TEST_F(RunsCommandLine, NumbersOfEverySystemInEveryReport) {
  const std::vector<std::string> options = {"--runs", "3", "-conf", "200", "--paired-ar", "300"};
  std::vector<std::string> asJson = options;
  asJson.insert(asJson.end(), {"--format", "json"});
  const ToolRun json = run(asJson);
  ASSERT_EQ(json.status, 0) << json.err;
  const Json document = Json::parse(json.out);
  const Json& runs = document["runs"];
  EXPECT_EQ(runs["runs_per_system"], 3);
  EXPECT_EQ(runs["resamples"], 200);
  EXPECT_EQ(runs["shuffles"], 300);
  EXPECT_EQ(runs["baseline"], "good0.txt");
  EXPECT_EQ(runs["systems"][1]["runs"], Json({"weak0.txt", "weak1.txt", "weak2.txt"}));
  ASSERT_EQ(runs["results"].size(), 4U);
  for (size_t k = 0; k < 4; ++k) {
    const Json& entry = runs["results"][k];
    const size_t system = k % 2;
    // The run file's own total is the run's score.
    std::vector<double> scores;
    for (size_t r = 0; r < 3; ++r) {
      // Results are grouped by metric, with six files in each group. For k = 3 and r = 1 the index
      // is 6 + 3 + 1 = 10, which is weak1.txt under TER.
      const Json& total = document["results"][k / 2 * 6 + system * 3 + r];
      EXPECT_EQ(total["metric"], entry["metric"]);
      scores.push_back(total["score"].get<double>());
    }
    EXPECT_EQ(entry["run_scores"].get<std::vector<double>>(), scores);
    // Mean and deviation are recomputed here and may round differently, hence a tolerance where
    // the run scores above must match exactly.
    EXPECT_NEAR(entry["mean"].get<double>(), (scores[0] + scores[1] + scores[2]) / 3, 1e-15);
    EXPECT_NEAR(entry["s_opt"].get<double>(), deviation(scores), 1e-15);
    EXPECT_GT(entry["s_sel"].get<double>(), 0);
    // The baseline is not tested against itself, so it carries a flag in place of a p.
    EXPECT_EQ(entry.contains("p"), system == 1) << entry;
    EXPECT_EQ(entry.contains("baseline"), system == 0);
    EXPECT_EQ(entry["median_run"].get<std::string>().substr(0, 4), system == 0 ? "good" : "weak");
  }
  const double p = runs["results"][1]["p"].get<double>();
  EXPECT_LT(p, 0.05);
  EXPECT_GT(p, 0);

  const ToolRun text = run(options);
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("Training runs against good0.txt (3 runs per system, 200 resamples per "
                          "run, 300 shuffles):\n"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find(" \tBLEU (s_sel/s_opt/p)\tTER (s_sel/s_opt/p)\n"), std::string::npos)
      << text.out;
  // The newline and colon tie the search to the start of a result line, as the heading also names
  // good0.txt. The dash checked below stands for the p that the baseline lacks.
  const size_t goodLine = text.out.find("\ngood0.txt:\t");
  ASSERT_NE(goodLine, std::string::npos) << text.out;
  EXPECT_NE(text.out.find("/-)\t", goodLine), std::string::npos);

  std::vector<std::string> asTsv = options;
  asTsv.insert(asTsv.end(), {"--format", "tsv"});
  const ToolRun tsv = run(asTsv);
  ASSERT_EQ(tsv.status, 0) << tsv.err;
  const std::vector<std::string> rows = lines(tsv.out);
  // One header row plus six files under each of two metrics make 13, so row 5 is the fifth BLEU
  // file, weak1.txt.
  ASSERT_EQ(rows.size(), 13U);
  EXPECT_NE(rows[0].find("\truns_system\trun\truns_mean\ts_sel\ts_opt\truns_p\truns_baseline\t"
                         "median_run\tsignature"),
            std::string::npos);
  EXPECT_EQ(rows[5].rfind("weak1.txt\tBLEU\t", 0), 0U) << rows[5];
  // A system goes by its first run's name and runs count from 1, so weak1.txt is run 2 of
  // weak0.txt.
  EXPECT_NE(rows[5].find("\tweak0.txt\t2\t"), std::string::npos) << rows[5];
  EXPECT_NE(rows[1].find("|runs:3|runs-bs:200|runs-ar:300|"), std::string::npos) << rows[1];
}

// One run per system: the stratified test is the paired randomization test on the same seed.
TEST_F(RunsCommandLine, OneRunGivesThePairedRandomizationP) {
  const ToolRun runs = run({"--runs", "1", "--paired-ar", "400", "--format", "json"});
  const ToolRun paired = run({"--paired-ar", "400", "--format", "json"});
  ASSERT_EQ(runs.status, 0) << runs.err;
  ASSERT_EQ(paired.status, 0) << paired.err;
  const Json byRuns = Json::parse(runs.out)["runs"]["results"];
  const Json byPairs = Json::parse(paired.out)["results"];
  ASSERT_EQ(byRuns.size(), byPairs.size());
  for (size_t k = 0; k < byRuns.size(); ++k) {
    EXPECT_EQ(byRuns[k]["run_scores"][0], byPairs[k]["score"]);
    // A single score has no deviation, so the field is null.
    EXPECT_EQ(byRuns[k]["s_opt"], nullptr);
    // Entries 0 and 6 are good0.txt under BLEU and TER, the baseline, which has no p to compare.
    if (k % 6 == 0) continue;
    EXPECT_EQ(byRuns[k]["p"], byPairs[k]["paired_ar"]["p"]) << k;
  }
}

// Given names replace the first file's name, and each run adds a dot and its number. Making the
// second system the baseline keeps the order of results: G stays first but now has the p, and W
// has the flag.
TEST_F(RunsCommandLine, NamesAndBaseline) {
  const ToolRun json = run({"--runs", "3", "--names", "G", "W", "--baseline", "W", "-conf", "20",
                            "--paired-ar", "20", "--format", "json"});
  ASSERT_EQ(json.status, 0) << json.err;
  const Json document = Json::parse(json.out);
  EXPECT_EQ(document["systems"], Json({"G.1", "G.2", "G.3", "W.1", "W.2", "W.3"}));
  EXPECT_EQ(document["runs"]["baseline"], "W");
  EXPECT_EQ(document["runs"]["results"][0]["system"], "G");
  EXPECT_TRUE(document["runs"]["results"][0].contains("p"));
  EXPECT_EQ(document["runs"]["results"][1]["baseline"], true);
}

// The same numbers whatever the thread count.
TEST_F(RunsCommandLine, SameForEveryThreadCount) {
  const std::vector<std::string> options = {"--runs",      "3",   "-conf",    "300",
                                            "--paired-ar", "300", "--format", "json"};
  std::vector<std::string> one = options;
  one.insert(one.end(), {"--threads", "1"});
  std::vector<std::string> many = options;
  many.insert(many.end(), {"--threads", "5"});
  EXPECT_EQ(Json::parse(run(one).out)["runs"], Json::parse(run(many).out)["runs"]);
}

// Three systems of two runs: every pair by the stratified test, each pair as a test against its
// first system would give it, adjusted over the three pairs; and the one table.
TEST_F(RunsCommandLine, EveryPairAndTheTable) {
  // Groups of two cut across the file names: good0 with good1, good2 with weak0, weak1 with weak2.
  // The systems are therefore called good0.txt, good2.txt and weak1.txt.
  const std::vector<std::string> options = {"--runs", "2", "-conf", "50", "--paired-ar", "300"};
  auto json = [&](std::vector<std::string> extra) {
    extra.insert(extra.begin(), options.begin(), options.end());
    extra.insert(extra.end(), {"--format", "json"});
    const ToolRun done = run(extra);
    EXPECT_EQ(done.status, 0) << done.err;
    // The auto return type copies the section, so it outlives the temporary document it is taken
    // from.
    return Json::parse(done.out)["runs"];
  };
  const Json all = json({"--paired-all", "--correction", "bonferroni"});
  const Json fromFirst = json({});
  const Json fromSecond = json({"--baseline", "good2.txt"});
  ASSERT_EQ(all["pairs"].size(), 6U);
  EXPECT_EQ(all["correction"], "bonferroni");
  // Within a metric the pairs run (0,1), (0,2), (1,2), and results hold three systems. Pair 5 is
  // thus TER's (1,2), found at entry 3 + 2 = 5 when system 1 is the baseline.
  const struct {
    size_t pair;
    const Json& single;
    size_t entry;
    const char* system;
    const char* versus;
  } cases[] = {
      {0, fromFirst, 1, "good0.txt", "good2.txt"},   // BLEU, systems 0 and 1
      {1, fromFirst, 2, "good0.txt", "weak1.txt"},   // BLEU, systems 0 and 2
      {2, fromSecond, 2, "good2.txt", "weak1.txt"},  // BLEU, systems 1 and 2
      {5, fromSecond, 5, "good2.txt", "weak1.txt"},  // TER, systems 1 and 2
  };
  for (const auto& c : cases) {
    const Json& pair = all["pairs"][c.pair];
    EXPECT_EQ(pair["system"], c.system);
    EXPECT_EQ(pair["versus"], c.versus);
    EXPECT_EQ(pair["p"], c.single["results"][c.entry]["p"]) << pair;
    // Bonferroni multiplies by the three pairs of one metric, not all six, and stops at 1: a p of
    // 0.4 would give 1.2 and so 1.
    EXPECT_EQ(pair["p_adjusted"].get<double>(), std::min(1.0, 3 * pair["p"].get<double>()));
  }

  std::vector<std::string> asTable = options;
  asTable.insert(asTable.end(), {"--format", "table", "--digits", "3"});
  const ToolRun table = run(asTable);
  ASSERT_EQ(table.status, 0) << table.err;
  const std::vector<std::string> rows = lines(table.out);
  ASSERT_EQ(rows.size(), 4U) << table.out;
  EXPECT_EQ(rows[0].rfind("System ", 0), 0U);
  // good0's runs score best, and it is the baseline: no p of its own.
  EXPECT_EQ(rows[1].rfind("good0.txt ", 0), 0U) << table.out;
  EXPECT_NE(rows[1].find("/-)  "), std::string::npos) << rows[1];
  EXPECT_EQ(rows[1].substr(rows[1].size() - 8), "baseline");
}

TEST_F(RunsCommandLine, Refusals) {
  // Four files do not divide into threes, and six files in twos are three systems, one more than
  // the names given. good1.txt is no baseline because a system answers to its first run's name.
  const struct {
    std::vector<std::string> extra;
    size_t files;
    const char* message;
  } cases[] = {
      {{"--runs", "3"}, 4, "ERROR: --runs 3 needs a multiple of 3 candidate systems, not 4\n"},
      {{"--runs", "2", "--names", "A", "B"},
       6,
       "ERROR: --names gives 2 names for 3 systems of 2 runs\n"},
      {{"--runs", "3", "--names", "A", "A"}, 6, "ERROR: --names gives 'A' twice\n"},
      {{"--runs", "3", "--baseline", "good1.txt"}, 6, "ERROR: Unknown baseline good1.txt\n"},
      {{"--runs", "0"}, 6, "ERROR: Bad usage of --runs\n"},
      {{"--runs", "x"}, 6, "ERROR: Bad usage of --runs\n"},
      {{"--runs", "3", "--paired-bs"}, 6, "ERROR: --paired-bs cannot be combined with --runs\n"},
  };
  for (const auto& c : cases) {
    const ToolRun refused = run(c.extra, c.files);
    EXPECT_EQ(refused.status, 1) << c.message;
    // Just the start is compared, so further text may follow the message.
    EXPECT_EQ(refused.err.substr(0, std::string(c.message).size()), c.message);
    EXPECT_EQ(refused.out.find("Total score"), std::string::npos);
  }
}

}  // namespace

}  // namespace quorvan
