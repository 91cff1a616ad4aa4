/*
 * Runs the command line tool on two-line texts and checks its exit status, report, error text and
 * matrix files for the metrics of plain text. Before each test the fixture writes the same four
 * input files into a fresh temporary directory, and run() starts the tool there, so the arguments
 * can be bare file names. The expected scores follow by hand from these lines, so a changed input
 * line needs new numbers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/runTool.h"

namespace quorvan {

// The string metrics of other scorers, --pairwise and METEOR on plain text, as the command line
// runs them.
namespace {

class StringMetricsRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = makeTempDir();
    write("h.txt", "b a\nthe cats sleep\n");
    write("r.txt", "a b\nthe cat sleeps\n");
    write("r2.txt", "a b\nthe cat sleeps\n");
    // The second line is empty, which gives the RIBES tests a segment with an empty reference
    // while the line count still matches h.txt.
    write("empty.txt", "a b\n\n");
  }
  ToolRun run(const std::vector<std::string>& args) { return runTool(args, dir); }
  void write(const std::string& name, const std::string& content) {
    writeFile(dir + "/" + name, content);
  }
  std::string dir;
};

TEST_F(StringMetricsRun, RowsOfEachOption) {
  // Five reference words and four errors give WER_j 4/5 = 0.8 and MER 4/6 = 0.6667; WIP is (2/5) *
  // (2/5) = 0.16 and WIL its complement 0.84. In segment 1 CER counts two replaced characters
  // against the three of "a b", 2/3.
  ToolRun result =
      run({"-c", "h.txt", "-r", "r.txt", "-s", "--jiwer", "--cer", "--character", "--ribes", "-v"});
  ASSERT_EQ(result.status, 0) << result.err;
  // Segment 1 ("b a" / "a b"): a hit between a deletion and an insertion; segment 2 two
  // substitutions. Corpus: H = 2, S = 2, D = 1, I = 1.
  const char* lines[] = {
      "h.txt:\t     WER_j:\t0.8\n",        "h.txt:\t       MER:\t0.6667\n",
      "h.txt:\t       WIL:\t0.84\n",       "h.txt:\t       WIP:\t0.16\n",
      "h.txt:\t1:\t     WER_j:\t1\n",      "h.txt:\t1:\t       CER:\t0.6667\n",
      "h.txt:\t1:\t CharacTER:\t0.3333\n", "h.txt:\t1:\t     RIBES:\t0\n",
  };
  for (const char* line : lines) EXPECT_NE(result.out.find(line), std::string::npos) << line;
  EXPECT_EQ(result.err, "");
}

TEST_F(StringMetricsRun, Refusals) {
  struct Case {
    std::vector<std::string> args;
    std::string err;  // the first line of the error output
  };
  const Case cases[] = {
      {{"-r", "r.txt", "r2.txt", "--jiwer"}, "ERROR: WER_j takes one reference per segment, not 2"},
      {{"-r", "r.txt", "r2.txt", "--eed"}, "ERROR: EED takes one reference per segment, not 2"},
      {{"-r", "empty.txt", "--ribes"},
       "ERROR: RIBES: line 2 of 'empty.txt' is an empty reference; --ribes-skip-empty leaves "
       "empty references out"},
      {{"-r", "r.txt", "--eed", "-LDR"}, "ERROR: --eed cannot be combined with -LDR"},
      {{"-r", "r.txt", "--chrf", "--eed", "-LDR"}, "ERROR: --chrf cannot be combined with -LDR"},
      {{"-r", "r.txt", "-m", "--meteor-language", "klingon"},
       "ERROR: Bad usage of --meteor-language (the languages: "},
      {{"-r", "r.txt", "-b", "--meteor-language", "german"}, "ERROR: --meteor-language needs -m"},
      {{"-r", "r.txt", "-b", "--chrf", "--pairwise", "m.tsv"},
       "ERROR: --pairwise takes one metric of plain text, one candidate file and one reference "
       "file"},
      {{"-r", "r.txt", "-m", "--pairwise", "m.tsv"},
       "ERROR: --pairwise takes one metric of plain text, one candidate file and one reference "
       "file"},
      {{"-r", "r.txt", "--chrf", "-v", "--pairwise", "m.tsv"},
       "ERROR: --pairwise writes no report: not with -conf, -v, -o, --format or paired tests"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-c", "h.txt"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ToolRun result = run(args);
    EXPECT_EQ(result.status, 1) << c.err;
    // Only a prefix is compared, as long as the expected text, so the --meteor-language case can
    // stop before the list of languages. Without a newline find gives npos and substr takes the
    // whole output.
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')).substr(0, c.err.size()), c.err);
    EXPECT_EQ(result.out.find("Total score"), std::string::npos) << c.err;
  }
}

TEST_F(StringMetricsRun, RibesSkipsEmptyReferences) {
  ToolRun result =
      run({"-c", "h.txt", "-r", "empty.txt", "--ribes", "--ribes-skip-empty", "--format", "tsv"});
  ASSERT_EQ(result.status, 0) << result.err;
  // The second segment has no reference left and is not in the mean.
  EXPECT_NE(result.out.find("h.txt\tRIBES\t\t0\t\t\t"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("|ribes:1.03.1,skip-empty"), std::string::npos) << result.out;
}

// Every hypothesis against every reference; against itself, chrF's diagonal is 1.
TEST_F(StringMetricsRun, PairwiseMatrix) {
  write("three.txt", "a b c\nb c\nx\n");
  ToolRun tsv = run({"-c", "three.txt", "-r", "h.txt", "-s", "--cer", "--pairwise", "-"});
  ASSERT_EQ(tsv.status, 0) << tsv.err;
  // Rows are hypotheses and columns references, so the counts need not agree: three lines against
  // two. "b c" is one replacement away from "b a", 1/3, and 12 edits from the 14 characters of
  // "the cats sleep", 12/14 = 0.857.
  EXPECT_EQ(tsv.out, "1\t0.8571428571428571\n0.3333333333333333\t0.8571428571428571\n1\t1\n");

  ToolRun npy = run({"-c", "three.txt", "-r", "three.txt", "--chrf", "--pairwise", "m.npy"});
  ASSERT_EQ(npy.status, 0) << npy.err;
  EXPECT_EQ(npy.out, "");
  const std::string bytes = readFile(dir + "/m.npy");
  // A header of 128 bytes, then 3 * 3 doubles of 8 bytes: 200 in all. A wrong size must stop the
  // test here, because the pointer below counts back 72 bytes from the end.
  ASSERT_EQ(bytes.size(), 128u + 9 * 8);
  EXPECT_NE(bytes.find("'shape': (3, 3)"), std::string::npos);
  const char* data = bytes.data() + bytes.size() - 9 * 8;
  // Cells 0, 4 and 8 are the diagonal of a 3 by 3 matrix. memcpy reads them without asking for
  // aligned data.
  for (int k : {0, 4, 8}) {
    double value;
    std::memcpy(&value, data + 8 * k, 8);
    EXPECT_EQ(value, 1.0) << k;
  }
}

TEST_F(StringMetricsRun, MeteorOnPlainTextMatchesStems) {
  ToolRun result = run({"-c", "h.txt", "-r", "r.txt", "-m", "-v", "--signature"});
  ASSERT_EQ(result.status, 0) << result.err;
  // "cats" meets "cat" and "sleep" meets "sleeps" through their stems: every word aligned in
  // one chunk.
  EXPECT_NE(result.out.find("h.txt:\t2:\t    Meteor:\t1\n"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find(",stem:snowball-english"), std::string::npos) << result.out;
}

}  // namespace

}  // namespace quorvan
