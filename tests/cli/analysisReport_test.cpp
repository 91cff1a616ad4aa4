// The analysis report from the command line: the HTML page holds the JSON's numbers, the
// options steer it, their refusals, and without them the report is what it was.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "support/runTool.h"
#include "util/support.h"
#include "writers/htmlReport.h"

namespace quorvan {
namespace {

using Json = nlohmann::ordered_json;

const std::string FIXTURE = QUORVAN_SOURCE_DIR "/tests/writers/fixtures/analysis/";
// The order matters to the tests: system A comes first and so is index 0 in the per-system arrays,
// and the list ends in the seed, after which further options are appended. The fixed seed lets
// separate runs be compared.
const std::vector<std::string> INPUT = {"-c",
                                        FIXTURE + "system-a.txt",
                                        FIXTURE + "system-b.txt",
                                        "-r",
                                        FIXTURE + "ref.txt",
                                        "-b",
                                        "-p",
                                        "-s",
                                        "--seed",
                                        "3"};

// Takes the first list by value, so INPUT itself stays as it is. Callers have to spell out the
// vector type on the right side, since a bare braced list cannot be an operand.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The exact numbers of the page's table cells.
std::set<std::string> cellNumbers(const std::string& page) {
  std::set<std::string> numbers;
  const std::string mark = "data-v=\"";
  for (size_t at = page.find(mark); at != std::string::npos; at = page.find(mark, at + 1)) {
    const size_t start = at + mark.size();
    numbers.insert(page.substr(start, page.find('"', start) - start));
  }
  return numbers;
}

// Gives each test a directory of its own, in which the tool runs and relative file names land.
class AnalysisReport : public ::testing::Test {
 protected:
  void SetUp() override { dir = makeTempDir(); }
  ToolRun run(const std::vector<std::string>& args) { return runTool(args, dir); }
  // Runs the tool on the shared input and returns the analysis part of its JSON. A bad status is
  // recorded with EXPECT, as ASSERT cannot be used in a function that returns a value; output that
  // is not JSON then makes parse throw, which fails the test as well.
  Json analysis(const std::vector<std::string>& extra) {
    const ToolRun result =
        run(INPUT + extra + std::vector<std::string>{"--format", "json", "--analysis"});
    EXPECT_EQ(result.status, 0) << result.err;
    return Json::parse(result.out)["analysis"];
  }
  std::string dir;
};

TEST_F(AnalysisReport, PageHoldsTheJsonsNumbers) {
  const std::string page = dir + "/report.html";
  // One run writes both outputs, so the numbers on the two sides come from the same resampling.
  // The -conf option is needed because the loop below reads an interval from every result.
  const ToolRun result = run(INPUT + std::vector<std::string>{"-conf", "50", "--html", page,
                                                              "--format", "json", "--analysis"});
  ASSERT_EQ(result.status, 0) << result.err;
  const Json json = Json::parse(result.out);
  const std::set<std::string> cells = cellNumbers(readFile(page));
  size_t checked = 0;
  // Compares as text: the JSON number is put in its shortest form and looked up among the cells.
  // Values that are not numbers are passed over without being counted.
  auto expectCell = [&](const Json& value) {
    if (!value.is_number()) return;
    EXPECT_TRUE(cells.contains(shortestNumber(value.get<double>()))) << value.dump();
    ++checked;
  };
  for (const Json& entry : json["results"]) {
    expectCell(entry["score"]);
    for (const Json& bound : entry["interval"]) expectCell(bound);
  }
  const Json& analysis = json["analysis"];
  for (const Json& system : analysis["word_accuracy"]) {
    for (const Json& bucket : system["buckets"]) {
      for (const char* key :
           {"reference_words", "candidate_words", "matched", "recall", "precision", "f"}) {
        expectCell(bucket[key]);
      }
    }
  }
  for (const Json& system : analysis["reference_length"]) {
    for (const Json& bucket : system["buckets"]) {
      expectCell(bucket["count"]);
      for (const auto& [metric, score] : bucket["scores"].items()) {
        expectCell(score["score"]);
        // A bucket's score may have no interval; the empty default then leaves the loop nothing to
        // do.
        for (const Json& bound : score.value("interval", Json::array())) expectCell(bound);
      }
    }
  }
  for (const char* side : {"highest", "lowest"}) {
    for (const Json& ngram : analysis["ngram_differences"][side]) expectCell(ngram["salience"]);
  }
  for (const char* side : {"first", "second"}) {
    for (const auto& [metric, scores] : analysis["segments"][side].items()) {
      for (const Json& score : scores) expectCell(score);
    }
  }
  // Without this floor the test would also pass on empty arrays, where no lookup takes place.
  EXPECT_GT(checked, 100u);
  // The empty candidate of segment 7 and the copy of segment 1's reference by the second.
  EXPECT_EQ(analysis["checks"][0]["empty"], Json::array({7}));
  EXPECT_EQ(analysis["checks"][1]["same_as_other_reference"], Json::array({7}));
  // Without --compare the two systems are compared in the order of the command line.
  EXPECT_EQ(analysis["compared"],
            Json::array({FIXTURE + "system-a.txt", FIXTURE + "system-b.txt"}));
}

// With every pair tested, the page holds each pair's adjusted p-values, and the score table is
// the one --format latex writes.
TEST_F(AnalysisReport, PageHoldsEveryPairAndTheScoreTable) {
  const std::vector<std::string> paired = {"--paired-bs",  "100",          "--paired-ar", "100",
                                           "--paired-all", "--correction", "holm"};
  const std::string page = dir + "/pairs.html";
  const ToolRun result =
      run(INPUT + paired + std::vector<std::string>{"--html", page, "--format", "json"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string html = readFile(page);
  const std::set<std::string> cells = cellNumbers(html);
  const Json json = Json::parse(result.out);
  // Two systems make one pair, and the two metrics, from -b and -p, make two entries of it.
  ASSERT_EQ(json["pairs"].size(), 2u);
  for (const Json& pair : json["pairs"]) {
    EXPECT_TRUE(cells.contains(shortestNumber(pair["paired_bs"]["p_adjusted"].get<double>())));
  }
  // A separate run with the same input and seed must give the very table that the page embeds. The
  // run's whole output is looked for, escaped for HTML as it stands in the page.
  const ToolRun latex = run(INPUT + paired + std::vector<std::string>{"--format", "latex"});
  EXPECT_NE(html.find(htmlEscape(latex.out)), std::string::npos) << latex.out;
}

// The sentence-score buckets use add-1 smoothing unless --bleu-smooth names another rule.
TEST_F(AnalysisReport, SentenceBucketsFollowBleuSmooth) {
  auto buckets = [&](const std::vector<std::string>& extra) {
    // The dump covers all buckets of the first entry, so a change in any count or score shows.
    return analysis(extra)["sentence_score"][0]["buckets"].dump();
  };
  const std::string addOne = buckets({});
  // Naming add-k without a value must equal the default, which means a k of 1; the k of 5 below
  // must give other buckets.
  EXPECT_EQ(buckets({"--bleu-smooth", "add-k"}), addOne);
  EXPECT_NE(buckets({"--bleu-smooth", "none"}), addOne);
  EXPECT_NE(buckets({"--bleu-smooth", "add-k", "--bleu-smooth-value", "5"}), addOne);
  const std::string page = dir + "/exp.html";
  ASSERT_EQ(run(INPUT + std::vector<std::string>{"--bleu-smooth", "exp", "--html", page}).status,
            0);
  EXPECT_NE(readFile(page).find("By sentence BLEU (exp smoothing, 0–100)"), std::string::npos);
}

TEST_F(AnalysisReport, OptionsSteerTheAnalysis) {
  // The names are given in reverse, so system B becomes the first of the comparison although it
  // comes second in the input.
  const Json swapped = analysis(
      {"--compare", FIXTURE + "system-b.txt", FIXTURE + "system-a.txt", "--examples", "1"});
  EXPECT_EQ(swapped["compared"][0], FIXTURE + "system-b.txt");
  // The limit is an upper bound, and this list may be shorter; the second is expected to reach it.
  EXPECT_LE(swapped["examples"]["first_better"].size(), 1u);
  EXPECT_EQ(swapped["examples"]["second_better"].size(), 1u);

  writeFile(dir + "/freq.tsv", "the\t5000\nshort\t7\n");
  const Json listed = analysis({"--freq-file", dir + "/freq.tsv"});
  // Of system A's words only "the" (twice) and the seven "short" are listed.
  const Json& buckets = listed["word_accuracy"][0]["buckets"];
  // The bucket follows the listed frequency of a word, not its count in the candidate: 5000 puts
  // "the" in bucket 8, and 7 puts "short" in bucket 5.
  EXPECT_EQ(buckets[8]["candidate_words"], 2);
  EXPECT_EQ(buckets[5]["candidate_words"], 7);
  EXPECT_EQ(buckets[5]["matched"], 1);

  writeFile(dir + "/corpus.txt", "short short\nthe\n");
  // Here the frequencies are counted from a text, so "short" moves to another bucket while its
  // seven candidate words stay the same.
  const Json counted = analysis({"--freq-corpus", dir + "/corpus.txt"});
  EXPECT_EQ(counted["word_accuracy"][0]["buckets"][2]["candidate_words"], 7);  // "short": 2

  const Json withSource = analysis({"--source", FIXTURE + "source.txt"});
  EXPECT_EQ(withSource["checks"][0]["same_as_source"], Json::array());
  // Segments are numbered from 1, so 8 is the last one of the fixture.
  EXPECT_EQ(withSource["checks"][1]["same_as_source"], Json::array({8}));
  EXPECT_FALSE(analysis({}).front().contains("same_as_source"));
}

TEST_F(AnalysisReport, Refusals) {
  writeFile(dir + "/bad.tsv", "word 12\n");
  writeFile(dir + "/short.txt", "one line\n");
  // Each case pairs the extra options with the start of the expected error text. The bad frequency
  // file has a space where a tab is required, and the short source has one line against eight
  // references. Two cases name an input file as the page, which would otherwise be overwritten.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--analysis"}, "ERROR: --analysis needs --format json\n"},
      {{"--examples", "3"},
       "ERROR: --freq-file, --freq-corpus, --compare, --examples and --source need --html or "
       "--analysis\n"},
      {{"--html", "x.html", "--freq-file", "a", "--freq-corpus", "b"},
       "ERROR: --freq-file cannot be combined with --freq-corpus\n"},
      {{"--html", "x.html", "--compare", "nobody", FIXTURE + "system-a.txt"},
       "ERROR: --compare names no system 'nobody'\n"},
      {{"--html", "x.html", "--freq-file", dir + "/bad.tsv"},
       "ERROR: Line 1 of '" + dir + "/bad.tsv' is not word<TAB>count\n"},
      {{"--html", "x.html", "--source", dir + "/short.txt"},
       "ERROR: '" + dir + "/short.txt' has 1 segments, the references 8\n"},
      {{"--html", "x.html", "--source", dir + "/missing.txt"},
       "ERROR: Cannot read '" + dir + "/missing.txt'"},
      {{"--html", FIXTURE + "ref.txt"},
       "ERROR: HTML file '" + FIXTURE + "ref.txt' is also an input file\n"},
      {{"--html", dir + "/bad.tsv", "--freq-file", dir + "/bad.tsv"},
       "ERROR: HTML file '" + dir + "/bad.tsv' is also an input file\n"},
      {{"--compare", "a"}, "ERROR: Bad usage of --compare\n"},
      {{"--examples", "-1"}, "ERROR: Bad usage of --examples\n"},
  };
  for (const auto& [extra, message] : cases) {
    const ToolRun result = run(INPUT + extra);
    EXPECT_EQ(result.status, 1) << message;
    // Only the start is compared, which leaves room for more text after the name of a file that
    // cannot be read.
    EXPECT_TRUE(result.err.starts_with(message)) << result.err;
    // A refusal must come before the page is written; x.html is a relative name and would land in
    // the test's directory.
    EXPECT_FALSE(std::ifstream(dir + "/x.html").good());
  }
}

TEST_F(AnalysisReport, ReportIsUnchangedBesideThePage) {
  const ToolRun plain = run(INPUT);
  const ToolRun paged = run(INPUT + std::vector<std::string>{"--html", dir + "/p.html"});
  EXPECT_EQ(paged.status, 0);
  // The command line is part of the text report; only the page's option differs.
  std::string expected = withoutTimestamp(plain.out);
  // The report writes a space after each argument, so the last options of INPUT with their closing
  // space mark the place where the page's option must appear.
  const std::string marker = "-s --seed 3 ";
  expected.replace(expected.find(marker), marker.size(), marker + "--html " + dir + "/p.html ");
  EXPECT_EQ(withoutTimestamp(paged.out), expected);
  const ToolRun json =
      run(INPUT + std::vector<std::string>{"--html", dir + "/p.html", "--format", "json"});
  // Asking for the page alone must not add the analysis to the JSON; that takes --analysis.
  EXPECT_FALSE(Json::parse(json.out).contains("analysis"));
}

}  // namespace
}  // namespace quorvan
