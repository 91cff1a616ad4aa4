#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/runTool.h"

namespace quorvan {

// The options that give the numbers a user of the Python scorers checks: --profile sacrebleu, the
// explicit settings it stands for, --scale, TER's options and per-metric case and tokenizer.
namespace {

class SacrebleuConventions : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = makeTempDir();
    // Two segments, one of them too short for 4-grams, one with a case difference.
    writeFile(dir + "/h.txt", "mat the on cat sat the\nHello, World.\nOK\n");
    writeFile(dir + "/r1.txt", "the cat sat on the mat\nhello , world .\nok then\n");
    writeFile(dir + "/r2.txt", "a cat sat on a mat\nhello world\nall right\n");
  }
  ToolRun run(std::vector<std::string> args) {
    args.insert(args.begin(), {"-c", "h.txt", "-r", "r1.txt"});
    return runTool(args, dir);
  }
  // The TSV rows without their signature: system, metric, segment and the scores.
  std::string scores(const std::vector<std::string>& args) {
    std::vector<std::string> all = args;
    all.insert(all.end(), {"--format", "tsv", "-v"});
    const ToolRun result = run(all);
    EXPECT_EQ(result.status, 0) << result.err;
    std::string rows;
    size_t start = 0;
    for (size_t end = result.out.find('\n'); end != std::string::npos;
         start = end + 1, end = result.out.find('\n', start)) {
      const std::string row = result.out.substr(start, end - start);
      rows += row.substr(0, row.rfind('\t')) + '\n';
    }
    return rows;
  }
  std::string dir;
};

TEST_F(SacrebleuConventions, WordSaladAndSmoothingFromTheCommandLine) {
  const std::string salad = scores({"-s", "-b", "--bleu-smooth", "exp", "--bleu-effective-order"});
  EXPECT_NE(salad.find("h.txt\tBLEU\t1\t0.2136435031981171"), std::string::npos) << salad;
  // Without the option, our own rule: orders without matches are left out.
  EXPECT_NE(scores({"-s", "-b"}).find("h.txt\tBLEU\t1\t0.668740304976422"), std::string::npos);
}

TEST_F(SacrebleuConventions, ProfileIsTheExplicitOptionsItStandsFor) {
  const std::string explicitOptions =
      scores({"-b", "--chrf", "-t", "--bleu-tokenizer", "13a", "--bleu-case-sensitive",
              "--bleu-smooth", "exp", "--chrf-case-sensitive", "--ter-lowercase", "--ter-tokenizer",
              "none", "--ter-average-ref", "--ter-uncapped", "--scale", "100"});
  const std::string profile = scores({"-b", "--chrf", "-t", "--profile", "sacrebleu"});
  // Segment BLEU differs only where effective order counts: the segment too short for 4-grams.
  auto withoutShortSegments = [](const std::string& rows) {
    std::string kept;
    size_t start = 0;
    for (size_t end = rows.find('\n'); end != std::string::npos;
         start = end + 1, end = rows.find('\n', start)) {
      const std::string row = rows.substr(start, end - start + 1);
      if (row.find("\tBLEU\t2\t") == std::string::npos &&
          row.find("\tBLEU\t3\t") == std::string::npos) {
        kept += row;
      }
    }
    return kept;
  };
  EXPECT_EQ(withoutShortSegments(profile), withoutShortSegments(explicitOptions));
  EXPECT_EQ(scores({"-b", "--profile", "sacrebleu", "--bleu-effective-order"}),
            scores({"-b", "--bleu-tokenizer", "13a", "--bleu-case-sensitive", "--bleu-smooth",
                    "exp", "--bleu-effective-order", "--scale", "100"}));
  // Several forms read on several threads give the same numbers as on one.
  EXPECT_EQ(profile, scores({"-b", "--chrf", "-t", "--profile", "sacrebleu", "--threads", "1"}));
  // The profile shows the signature.
  const ToolRun text = run({"-b", "--profile", "sacrebleu"});
  EXPECT_NE(text.out.find("\nSignature: quorvan "), std::string::npos) << text.out;
}

// An explicit option wins over the profile whether it comes before or after it.
TEST_F(SacrebleuConventions, ExplicitOptionsWinWhereverTheyStand) {
  const std::string before = scores({"--bleu-smooth", "none", "--scale", "1", "-s", "--profile",
                                     "sacrebleu", "-b", "-t", "--ter-uncapped"});
  const std::string after = scores({"--profile", "sacrebleu", "-b", "-t", "--bleu-smooth", "none",
                                    "--scale", "1", "-s", "--ter-uncapped"});
  EXPECT_EQ(before, after);
  EXPECT_NE(before, scores({"--profile", "sacrebleu", "-b", "-t"}));
  EXPECT_NE(before.find("h.txt\tBLEU\t\t0\t"), std::string::npos) << before;  // no smoothing
}

TEST_F(SacrebleuConventions, ScaleTakesEveryUnitMetricButNist) {
  const std::string unit = scores({"-b", "-n", "-t", "-w"});
  const std::string scaled = scores({"-b", "-n", "-t", "-w", "--scale", "100"});
  auto column = [](const std::string& rows, const std::string& metric) {
    const size_t at = rows.find("h.txt\t" + metric + "\t\t");
    const size_t start = at + 8 + metric.size();
    return std::stod(rows.substr(start, rows.find('\t', start) - start));
  };
  for (const char* metric : {"BLEU", "TER", "WER"}) {
    EXPECT_DOUBLE_EQ(column(scaled, metric), 100 * column(unit, metric)) << metric;
  }
  EXPECT_EQ(column(scaled, "NIST"), column(unit, "NIST"));
}

// Against two references: the chosen reference's length (ours) or their average (tercom's), and
// a score above 1 without the cap.
TEST_F(SacrebleuConventions, TerLengthAndCap) {
  writeFile(dir + "/long.txt", "a b c d e f g h\nx\ny\n");
  writeFile(dir + "/short.txt", "a\nx\ny\n");
  auto total = [&](std::vector<std::string> options) {
    options.insert(options.begin(),
                   {"-c", "long.txt", "-r", "short.txt", "r2.txt", "-t", "--format", "tsv"});
    const ToolRun result = runTool(options, dir);
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string row = result.out.substr(result.out.find('\n') + 1);
    return row.substr(0, row.find('\n'));
  };
  // Segment 1: 7 edits against either reference, the longer one (6 words) chosen, or their
  // average 3.5; segments 2 and 3 match one reference of 1 word exactly (averages 1.5).
  EXPECT_NE(total({}).find("\tTER\t\t0.875\t"), std::string::npos) << total({});
  EXPECT_NE(total({"--ter-average-ref"}).find("\tTER\t\t1\t"), std::string::npos)
      << total({"--ter-average-ref"});
  EXPECT_NE(total({"--ter-average-ref", "--ter-uncapped"}).find("\tTER\t\t1.0769230769230769\t"),
            std::string::npos)
      << total({"--ter-average-ref", "--ter-uncapped"});
}

// Each metric reads its own form: BLEU on 13a and folded, TER cased on white space.
TEST_F(SacrebleuConventions, EachMetricReadsItsOwnTextForm) {
  writeFile(dir + "/c.txt", "Hello, World.\n");
  writeFile(dir + "/r.txt", "hello , world .\n");
  const ToolRun result = runTool({"-c", "c.txt", "-r", "r.txt", "-b", "-t", "--bleu-tokenizer",
                                  "13a", "--ter-case-sensitive", "--format", "tsv"},
                                 dir);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("c.txt\tBLEU\t\t1\t"), std::string::npos) << result.out;
  // "Hello," and "World." against four words: two substitutions, two insertions... of four.
  EXPECT_NE(result.out.find("c.txt\tTER\t\t1\t"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("|bleu-tok:13a|ter-case:mixed"), std::string::npos) << result.out;
}

// The fault of an empty closest reference, as the command line showed it.
TEST_F(SacrebleuConventions, EmptyClosestReferenceScoresTheMatch) {
  writeFile(dir + "/c.txt", "a b c d\n");
  writeFile(dir + "/long.txt", "a b c d x y z w\n");
  writeFile(dir + "/empty.txt", "\n");
  const ToolRun result =
      runTool({"-c", "c.txt", "-r", "long.txt", "empty.txt", "-s", "-b", "-v"}, dir);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("c.txt:\t1:\t      BLEU:\t1\n"), std::string::npos) << result.out;
}

TEST_F(SacrebleuConventions, Refusals) {
  struct Case {
    std::vector<std::string> args;
    std::string err;  // the first line of the error output
  };
  const Case cases[] = {
      {{"-b", "--bleu-smooth", "Exp"}, "ERROR: Bad usage of --bleu-smooth"},
      {{"-b", "--bleu-smooth"}, "ERROR: Bad usage of --bleu-smooth"},
      {{"-b", "--bleu-smooth-value", "x"}, "ERROR: Bad usage of --bleu-smooth-value"},
      {{"-b", "--bleu-smooth-value", "-1"}, "ERROR: Bad usage of --bleu-smooth-value"},
      {{"-b", "--profile", "tercom"}, "ERROR: Bad usage of --profile"},
      {{"-b", "--scale", "10"}, "ERROR: Bad usage of --scale"},
      {{"-b", "--bleu-tokenizer", "14a"}, "ERROR: Bad usage of --bleu-tokenizer"},
      {{"-t", "--ter-tokenizer"}, "ERROR: Bad usage of --ter-tokenizer"},
      {{"-b", "1,3", "--bleu-smooth", "exp"},
       "ERROR: BLEU smoothing and effective order need the orders 1 to N (-b 1-N)"},
      {{"-t", "-T", "--ter-no-punct"},
       "ERROR: --ter-normalized and --ter-no-punct cannot be combined with -T"},
      {{"-b", "--tokenizer", "flores200"},
       "ERROR: --tokenizer flores200 found no SentencePiece model at " + dir +
           "/home/.sacrebleu/models/flores200sacrebleuspm"},
      {{"-b", "--tokenizer", "spm", "--spm-model", "none.model"},
       "ERROR: --tokenizer spm found no SentencePiece model at none.model"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-c", "h.txt", "-r", "r1.txt"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ToolRun result = runTool(args, dir, {"HOME=" + dir + "/home", "SACREBLEU="});
    EXPECT_EQ(result.status, 1) << c.err << "\n" << result.err;
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), c.err);
  }
}

}  // namespace

}  // namespace quorvan
