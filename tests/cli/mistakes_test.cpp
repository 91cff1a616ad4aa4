// Mistakes on the command line that explain themselves: the option a mistyped one most
// likely meant, the values a list-valued option takes, --strict refusing what would only
// warn, the JSON report's warnings, and the spelling of -conf the help text shows.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/runTool.h"

namespace quorvan {

namespace {

using Json = nlohmann::ordered_json;

// The left operand is taken by value, so adding to the fixture's constant file list copies it and
// leaves it whole for the next run. A braced list cannot be an operand, so callers write out the
// vector type.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The text report from its scores on: the part that does not repeat the command line.
std::string scores(const std::string& report) {
  const size_t start = report.find("Total score:");
  // A report without totals gives an empty string. Two such reports would compare equal, so the
  // tests also check that one side holds something.
  return start == std::string::npos ? "" : report.substr(start);
}

class Mistakes : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = makeTempDir();
    // Each candidate file has two lines to match the two of ref.txt. In sgml.txt the tag line
    // takes the place of the first segment.
    writeFile(dir + "/sys.txt", "the cat sat\na dog barks\n");
    writeFile(dir + "/ref.txt", "the cat sat down\na dog barked\n");
    // Plain text that looks like SGML: the reader warns and goes on.
    writeFile(dir + "/sgml.txt", "<tstset setid=\"x\">\na dog barks\n");
  }
  // The tests name their files relative to dir, so the messages they compare hold no temporary
  // path.
  ToolRun run(const std::vector<std::string>& args) { return runTool(args, dir); }

  const std::vector<std::string> files = {"-c", "sys.txt", "-r", "ref.txt"};
  std::string dir;
};

// The hints cover one edit ("-seed" lacks a dash, "--Format" differs in case) and two ("-cnof"
// needs two letters replaced). "--bogus" is three edits from "--bleu" and gets no guess.
// "--paired-as" is one edit from both --paired-ar and --paired-bs, so that case also fixes which
// of two equally near options is named.
TEST_F(Mistakes, AnUnknownOptionNamesTheNearestOneWithinTwoEdits) {
  struct Case {
    std::string argument;
    std::string hint;  // empty: too far from every option for a guess
  };
  const Case cases[] = {
      {"--paired-as", "--paired-ar"},
      {"--thread", "--threads"},
      {"-seed", "--seed"},
      {"--tokeniser", "--tokenizer"},
      {"--Format", "--format"},
      {"-cnof", "-conf"},
      {"--bogus", ""},
      {"--confidence-intervalls", "--confidence-intervals"},
      {"sys2.txt", ""},
  };
  for (const Case& c : cases) {
    // The argument goes in front of -c, where no earlier option can take it as a value. That is
    // what makes the bare file name "sys2.txt" a mismatch too.
    const ToolRun result =
        run(std::vector<std::string>{c.argument} + files + std::vector<std::string>{"-b"});
    EXPECT_EQ(result.status, 1) << c.argument;
    std::string expected = "ERROR: Parameter mismatch at " + c.argument + "\n";
    if (!c.hint.empty()) expected += "  did you mean " + c.hint + "?\n";
    // The whole error text is compared, so a case with an empty hint also proves that no guess was
    // printed.
    EXPECT_EQ(result.err, expected);
    EXPECT_NE(result.out.find("quorvan -c"), std::string::npos) << "the usage text follows";
  }
}

TEST_F(Mistakes, ARefusedListValueNamesTheValidValues) {
  // The option stands last, so its value is missing altogether rather than wrong.
  const ToolRun missing = run(files + std::vector<std::string>{"-b", "--tokenizer"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(
      missing.err,
      "ERROR: Bad usage of --tokenizer\n  valid values: none, 13a, intl, char, zh, ja-mecab, spm, "
      "flores101, flores200, spBLEU-1K\n");
  // A free value gets no list.
  const ToolRun digits = run(files + std::vector<std::string>{"-b", "--digits", "99"});
  EXPECT_EQ(digits.err, "ERROR: Bad usage of --digits\n");
}

TEST_F(Mistakes, TheHelpTextsSpellingOfConfIsAccepted) {
  // Both runs get the same seed, so that their sampled intervals can be compared character by
  // character.
  const std::vector<std::string> base = files + std::vector<std::string>{"-b", "--seed", "3"};
  const ToolRun typed = run(base + std::vector<std::string>{"--confidence-itervals", "50"});
  const ToolRun classic = run(base + std::vector<std::string>{"-conf", "50"});
  EXPECT_EQ(typed.status, 0) << typed.err;
  EXPECT_EQ(typed.err, "");
  // The bracket shows that an interval was really printed. Without this check, two runs that both
  // ignored the option would pass the comparison below.
  EXPECT_NE(scores(classic.out).find('['), std::string::npos) << classic.out;
  EXPECT_EQ(scores(typed.out), scores(classic.out));
}

// Each case runs twice, without and with --strict. The first run must succeed with the warning
// alone, the second must fail with the same warning followed by the refusal.
TEST_F(Mistakes, StrictRefusesEveryRunThatWouldOnlyWarn) {
  struct Case {
    std::vector<std::string> args;
    std::string warning;  // what the run prints without --strict ("" for nothing)
    std::string refusal;
  };
  const std::string warned = "ERROR: --strict refuses a run that warns\n";
  // After "-b 1-200" is refused, -t still supplies a score, which lets the lenient run end with
  // status 0. The unused -cl is the odd case: it is silent without --strict, so its refusal has to
  // name the cause itself, while the others can lean on the warning already printed.
  const Case cases[] = {
      {files + std::vector<std::string>{"-b", "1-200", "-t"},
       "ERROR: Bad usage of parameter -b (metric will not be computed)\n", warned},
      {files + std::vector<std::string>{"-b", "-cl", "0.9"}, "",
       "ERROR: -cl has no effect without -conf (--strict)\n"},
      {files + std::vector<std::string>{"-b", "-conf", "many", "--seed", "1"},
       "Warning: parameter -conf is not followed by a number. Using default size of samples "
       "(1000)\n",
       warned},
      {files + std::vector<std::string>{"-b", "-conf", "9", "--seed", "1", "-cl", "1.5"},
       "Warning: parameter -cl is not followed by a float number in (0, 1). Using default "
       "confidence level (95%)\n",
       warned},
      {files + std::vector<std::string>{"-b", "-o"},
       "Warning: Output file missing (using standard output)\n", warned},
      {{"-c", "sgml.txt", "-r", "ref.txt", "-b"},
       "WARNING: Input file (probably) does not have correct input format\n"
       "  in 'sgml.txt' (use -M for SGML input)\n",
       warned},
  };
  for (const Case& c : cases) {
    // The last argument is different in each case, which is enough to tell them apart in a failure
    // message.
    SCOPED_TRACE(c.args[c.args.size() - 1]);
    const ToolRun lenient = run(c.args);
    EXPECT_EQ(lenient.status, 0);
    EXPECT_EQ(lenient.err, c.warning);
    EXPECT_NE(scores(lenient.out), "");
    const ToolRun strict = run(c.args + std::vector<std::string>{"--strict"});
    EXPECT_EQ(strict.status, 1);
    EXPECT_EQ(strict.err, c.warning + c.refusal);
    // Nothing reaches standard output, so the refusal has to come before the report is begun, even
    // for the warning raised while reading sgml.txt.
    EXPECT_EQ(strict.out, "");
  }
  // A run without warnings is not touched.
  const ToolRun clean = run(files + std::vector<std::string>{"-b", "-t", "--strict"});
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.err, "");
  // Only the scores are compared, because the parameter line shows --strict in one report and not
  // in the other.
  EXPECT_EQ(scores(clean.out), scores(run(files + std::vector<std::string>{"-b", "-t"}).out));
}

TEST_F(Mistakes, JsonListsTheRunsWarningsWithTheirDetails) {
  // This run collects one warning from the command line and one from reading a file, and -t keeps
  // a metric in it after -b is refused.
  const ToolRun warned =
      run({"-c", "sgml.txt", "-r", "ref.txt", "-b", "1-200", "-t", "--format", "json"});
  // A failed run need not print JSON, so the test stops here rather than let the parser throw.
  ASSERT_EQ(warned.status, 0) << warned.err;
  const Json document = Json::parse(warned.out);
  // Two plain strings in braces make a JSON array, so the order counts: the argument's warning
  // precedes the reader's. Inner line breaks stay, the final one is dropped.
  const Json expected = {"ERROR: Bad usage of parameter -b (metric will not be computed)",
                         "WARNING: Input file (probably) does not have correct input format\n"
                         "  in 'sgml.txt' (use -M for SGML input)"};
  EXPECT_EQ(document["warnings"], expected);
  const ToolRun clean = run(files + std::vector<std::string>{"-b", "--format", "json"});
  // Without warnings the key is absent, not an empty array.
  EXPECT_FALSE(Json::parse(clean.out).contains("warnings")) << clean.out;
}

}  // namespace

}  // namespace quorvan
