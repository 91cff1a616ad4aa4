#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/runTool.h"

namespace quorvan {

namespace {

// The report from its first paired-test section on (the sections end with an empty line each),
// without the segment blocks of -v.
std::string pairedSections(const std::string& report) {
  const size_t begin =
      std::min(report.find("Paired bootstrap"), report.find("Approximate randomization"));
  return begin == std::string::npos ? "" : report.substr(begin);
}

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? "" : text.substr(first);
}

// What follows the score on each line of the section with that title for the system and metric, in
// report order: "baseline, ..." or the p-value (with its star).
std::vector<std::string> outcomes(const std::string& report, const std::string& title,
                                  const std::string& system, const std::string& metric) {
  std::vector<std::string> found;
  const size_t section = report.find(title);
  if (section == std::string::npos) return found;
  const size_t begin = report.find("\n\n", section) + 2;
  const size_t end = report.find("\n\n", begin);
  for (size_t line = begin; line < end;) {
    const size_t lineEnd = report.find('\n', line);
    const std::string text = report.substr(line, lineEnd - line);
    line = lineEnd + 1;
    const size_t nameEnd = text.find(":\t");
    const size_t metricEnd = text.find(":\t", nameEnd + 2);
    if (trimmed(text.substr(0, nameEnd)) != system ||
        trimmed(text.substr(nameEnd + 2, metricEnd - nameEnd - 2)) != metric) {
      continue;
    }
    // The score, then the outcome.
    const std::string rest = trimmed(text.substr(metricEnd + 2));
    const size_t p = rest.find("p = ");
    found.push_back(p != std::string::npos ? rest.substr(p + 4)
                                           : trimmed(rest.substr(rest.find(' '))));
  }
  return found;
}

class PairedTestsCommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = makeTempDir();
    // WER statistics (errors, reference length) per segment: the baseline (2, 4), (1, 4), (0, 4);
    // the system (0, 4), (0, 4), (1, 4).
    writeFile(dir + "/ref.txt", "a b c d\na b c d\na b c d\n");
    writeFile(dir + "/base.txt", "a b x y\na b c x\na b c d\n");
    writeFile(dir + "/sys.txt", "a b c d\na b c d\na b c x\n");
    // Thirty segments: a perfect system, one wrong in every word, one right in half of them, and
    // one close to that.
    std::string ref, wrong, half, close;
    for (int i = 0; i < 30; ++i) {
      const std::string n = std::to_string(i);
      const std::string right = "w" + n + " x" + n + " y" + n + " z" + n + "\n";
      const std::string twoWrong = "w" + n + " x" + n + " q s\n";
      ref += right;
      wrong += "p q r s\n";
      half += i % 2 == 0 ? twoWrong : right;
      close += i < 6 ? (i % 3 == 0 ? right : "w" + n + " x" + n + " y" + n + " s\n")
                     : (i % 2 == 0 ? twoWrong : right);
    }
    writeFile(dir + "/long-ref.txt", ref);
    writeFile(dir + "/perfect.txt", ref);
    writeFile(dir + "/wrong.txt", wrong);
    writeFile(dir + "/half.txt", half);
    writeFile(dir + "/close.txt", close);
  }
  ToolRun run(const std::vector<std::string>& args) { return runTool(args, dir); }
  std::string dir;
};

// The draws of the default seed 12345 and of seed 1, worked through by hand.
//
// Bootstrap, 4 resamples of 3 segments: floor(x * 3 / 2^64) of the generator's outputs x,
// three to a resample. Seed 12345 draws (1 1 2) (1 1 0) (0 2 1) (0 0 0): the baseline has
// 2/12, 4/12, 3/12, 6/12 errors per reference word, the system 1/12, 0, 1/12, 0; the
// differences 1, 4, 2, 6 (in twelfths) have the mean 3.25, and only 6 - 3.25 reaches the
// whole set's 3 - 1 = 2: p = (1 + 1) / 5. The system's mean is 1/24, its half-width
// (1/12 - 0) / 2. Seed 1 draws (0 0 1) (0 1 2) (1 0 1) (1 0 1): differences 5, 2, 4, 4,
// mean 3.75, none reaches 2 above it: p = 1/5; mean 1/48, half-width 1/24.
//
// Randomization, 8 trials: bit i of a trial's output swaps segment i. A and B then differ
// by 2 + 2s twelfths, s = -2 f0 - f1 + f2, which falls short of the whole set's difference
// of 2 only for the swaps 010 and 101 (f0 f1 f2). Seed 12345 gives 010, 100, 101, 010,
// 001, 101, 000, 001: 4 of 8 reach it, p = 5/9. Seed 1 gives 000, 011, 010, 011, 000, 100,
// 001, 100: 7 of 8, p = 8/9.
TEST_F(PairedTestsCommandLine, HandCheckedSmallCase) {
  struct Case {
    std::vector<std::string> seed;
    std::string bootstrapLine;
    std::string randomizationP;
  };
  const Case cases[] = {
      {{}, "     0.04167 \u00b1 0.04167     p = 0.4\n", "0.5556"},
      {{"--seed", "12345"}, "     0.04167 \u00b1 0.04167     p = 0.4\n", "0.5556"},
      {{"--seed", "1"}, "     0.02083 \u00b1 0.04167     p = 0.2\n", "0.8889"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-c", "base.txt", "sys.txt", "-r", "ref.txt", "-w"};
    args.insert(args.end(), {"--paired-bs", "4", "--paired-ar", "8"});
    args.insert(args.end(), c.seed.begin(), c.seed.end());
    const ToolRun result = run(args);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string bootstrap =
        "Paired bootstrap resampling against base.txt (4 resamples):\n"
        "score, mean \u00b1 half-width of the 95% interval over the resamples, p-value "
        "(* for p < 0.05)\n\n"
        "base.txt:\t       WER:\t      0.25  baseline, lower is better\n"
        " sys.txt:\t       WER:\t   0.08333" +
        c.bootstrapLine + "\n";
    const std::string randomization =
        "Approximate randomization against base.txt (8 trials):\n"
        "score, p-value (* for p < 0.05)\n\n"
        "base.txt:\t       WER:\t      0.25  baseline, lower is better\n"
        " sys.txt:\t       WER:\t   0.08333  p = " +
        c.randomizationP + "\n\n";
    EXPECT_EQ(pairedSections(result.out), bootstrap + randomization);
  }
  // The draws the worked example reads, as the generator gives them.
  std::mt19937_64 draws(12345);
  std::string swaps;
  for (int t = 0; t < 8; ++t) {
    const auto word = draws();
    swaps += std::to_string(word & 1) + std::to_string(word >> 1 & 1) +
             std::to_string(word >> 2 & 1) + ' ';
  }
  EXPECT_EQ(swaps, "010 100 101 010 001 101 000 001 ");
}

// Fewer than ten segments: each test asked for says it has little power; ten or more: silence.
TEST_F(PairedTestsCommandLine, FewSegmentsWarnOfLittlePower) {
  const ToolRun both =
      run({"-c", "base.txt", "sys.txt", "-r", "ref.txt", "-w", "--paired-bs", "--paired-ar"});
  ASSERT_EQ(both.status, 0) << both.err;
  EXPECT_EQ(both.err,
            "Warning: the paired bootstrap has little power on 3 segments (fewer than 10)\n"
            "Warning: approximate randomization has little power on 3 segments (fewer than 10)\n");
  const ToolRun randomization =
      run({"-c", "base.txt", "sys.txt", "-r", "ref.txt", "-w", "--paired-ar", "8"});
  EXPECT_EQ(randomization.err,
            "Warning: approximate randomization has little power on 3 segments (fewer than 10)\n");
  const ToolRun thirty =
      run({"-c", "perfect.txt", "half.txt", "-r", "long-ref.txt", "-w", "--paired-bs", "100"});
  EXPECT_EQ(thirty.err, "");
}

// The sections follow the total scores and come before the segment blocks.
TEST_F(PairedTestsCommandLine, SectionsComeBetweenTotalsAndSegments) {
  const ToolRun result = run({"-c", "base.txt", "sys.txt", "-r", "ref.txt", "-w", "-v",
                              "--paired-ar", "8", "--paired-bs", "4"});
  ASSERT_EQ(result.status, 0) << result.err;
  const size_t totals = result.out.find(" sys.txt:\t       WER:\t0.08333\n\n");
  const size_t bootstrap = result.out.find("Paired bootstrap resampling against");
  const size_t randomization = result.out.find("Approximate randomization against");
  const size_t segments = result.out.find("base.txt:\t1:\t       WER:\t0.5\n");
  EXPECT_LT(totals, bootstrap);
  EXPECT_LT(bootstrap, randomization);
  EXPECT_LT(randomization, segments);
  EXPECT_NE(segments, std::string::npos);
}

// A system against itself never differs (p = 1); a perfect system against one wrong in every word
// differs in every trial (p = 1 / (N + 1)), whichever way the metric points, and by the same
// amount in every resample, which leaves the bootstrap no spread to test against (p = 1).
TEST_F(PairedTestsCommandLine, IdenticalAndOppositeSystems) {
  struct Case {
    std::string baseline;
    std::string other;
    std::string bootstrapP;
    std::string randomizationP;
  };
  const Case cases[] = {
      {"perfect.txt", "perfect.txt", "1", "1"},
      {"half.txt", "half.txt", "1", "1"},
      {"perfect.txt", "wrong.txt", "1", "0.009901 *"},
      {"wrong.txt", "perfect.txt", "1", "0.009901 *"},
  };
  for (const Case& c : cases) {
    const ToolRun result = run({"-c", c.baseline, c.other, "-r", "long-ref.txt", "-b", "-w",
                                "--paired-bs", "50", "--paired-ar", "100"});
    ASSERT_EQ(result.status, 0) << result.err;
    for (const char* metric : {"BLEU", "WER"}) {
      const std::string label = c.baseline + " " + c.other + " " + metric;
      const std::string direction = std::string("baseline, ") +
                                    (metric == std::string("WER") ? "lower" : "higher") +
                                    " is better";
      // The same name twice: the baseline's line comes first.
      std::vector<std::string> bootstrap =
          outcomes(result.out, "Paired bootstrap", c.other, metric);
      std::vector<std::string> randomization = outcomes(result.out, "Approximate", c.other, metric);
      if (c.baseline != c.other) {
        EXPECT_EQ(outcomes(result.out, "Paired bootstrap", c.baseline, metric)[0], direction);
        bootstrap.insert(bootstrap.begin(), direction);
        randomization.insert(randomization.begin(), direction);
      }
      EXPECT_EQ(bootstrap, (std::vector<std::string>{direction, c.bootstrapP})) << label;
      EXPECT_EQ(randomization, (std::vector<std::string>{direction, c.randomizationP})) << label;
    }
  }
}

// --baseline picks the system by the name the report gives it; it is listed first, the
// others follow in report order. Both tests are symmetric, so A against B gives the
// p-values of B against A.
TEST_F(PairedTestsCommandLine, BaselineChosenByName) {
  auto withBaseline = [&](const std::string& name) {
    std::vector<std::string> args = {"-c", "half.txt", "perfect.txt", "close.txt"};
    args.insert(args.end(), {"-r", "long-ref.txt", "-w", "-b"});
    args.insert(args.end(), {"--paired-bs", "200", "--paired-ar", "300"});
    if (!name.empty()) args.insert(args.end(), {"--baseline", name});
    const ToolRun result = run(args);
    EXPECT_EQ(result.status, 0) << result.err;
    return result.out;
  };
  const std::string first = withBaseline("");
  const std::string named = withBaseline("close.txt");
  EXPECT_NE(first.find("Approximate randomization against half.txt (300 trials):\n"),
            std::string::npos);
  EXPECT_NE(named.find("Approximate randomization against close.txt (300 trials):\n"),
            std::string::npos);
  const std::string section = named.substr(named.find("Paired bootstrap"));
  const size_t close = section.find("  close.txt:\t      BLEU:");
  const size_t half = section.find("   half.txt:\t      BLEU:");
  const size_t perfect = section.find("perfect.txt:\t      BLEU:");
  EXPECT_LT(close, half);
  EXPECT_LT(half, perfect);
  EXPECT_NE(perfect, std::string::npos);
  EXPECT_EQ(outcomes(named, "Paired bootstrap", "close.txt", "BLEU"),
            std::vector<std::string>{"baseline, higher is better"});
  for (const char* title : {"Paired bootstrap", "Approximate randomization"}) {
    for (const char* metric : {"BLEU", "WER"}) {
      const std::vector<std::string> halfAgainstClose = outcomes(named, title, "half.txt", metric);
      EXPECT_EQ(halfAgainstClose, outcomes(first, title, "close.txt", metric)) << title << metric;
      EXPECT_NE(halfAgainstClose, outcomes(named, title, "perfect.txt", metric)) << title << metric;
    }
  }
}

TEST_F(PairedTestsCommandLine, SameReportForEveryThreadCount) {
  auto report = [&](const char* threads) {
    const ToolRun result = run({"-c", "perfect.txt", "half.txt", "wrong.txt", "-r", "long-ref.txt",
                                "-b", "-w", "-p", "--paired-bs", "300", "--paired-ar", "2000",
                                "--baseline", "half.txt", "--threads", threads});
    EXPECT_EQ(result.status, 0) << result.err;
    return pairedSections(result.out);
  };
  const std::string one = report("1");
  EXPECT_NE(one, "");
  EXPECT_EQ(report("3"), one);
  EXPECT_EQ(report("16"), one);
}

// Both checks wait for the systems to be read and come before any report.
TEST_F(PairedTestsCommandLine, Refusals) {
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> systems;
    std::string err;
  };
  const std::string fewer = "ERROR: A paired test needs at least two candidate systems\n";
  const Case cases[] = {
      {{"--paired-bs"}, {"base.txt"}, fewer},
      {{"--paired-ar", "20"}, {"base.txt"}, fewer},
      {{"--paired-ar", "--baseline", "base.txt"}, {"base.txt"}, fewer},
      {{"--paired-bs", "--baseline", "other.txt"},
       {"base.txt", "sys.txt"},
       "ERROR: Unknown baseline other.txt\n"},
      {{"--paired-ar", "--baseline", "./sys.txt"},
       {"base.txt", "sys.txt"},
       "ERROR: Unknown baseline ./sys.txt\n"},
      {{"--paired-bs", "0"}, {"base.txt", "sys.txt"}, "ERROR: Bad usage of --paired-bs\n"},
      {{"--paired-bs", "1e3"}, {"base.txt", "sys.txt"}, "ERROR: Bad usage of --paired-bs\n"},
      {{"--paired-ar", "10000001"}, {"base.txt", "sys.txt"}, "ERROR: Bad usage of --paired-ar\n"},
      {{"--paired-ar", "--baseline"}, {"base.txt", "sys.txt"}, "ERROR: Bad usage of --baseline\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-r", "ref.txt", "-w", "-c"};
    args.insert(args.end(), c.systems.begin(), c.systems.end());
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ToolRun result = run(args);
    EXPECT_EQ(result.status, 1) << c.err;
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "") << c.err;
  }
}

// Without a test, --baseline changes nothing but the parameter line.
TEST_F(PairedTestsCommandLine, BaselineAloneChangesNothing) {
  const ToolRun plain = run({"-c", "base.txt", "sys.txt", "-r", "ref.txt", "-w"});
  const ToolRun named =
      run({"-c", "base.txt", "sys.txt", "-r", "ref.txt", "-w", "--baseline", "x"});
  ASSERT_EQ(named.status, 0);
  EXPECT_EQ(withoutTimestamp(named.out).substr(withoutTimestamp(named.out).find("Total score")),
            withoutTimestamp(plain.out).substr(withoutTimestamp(plain.out).find("Total score")));
}

TEST_F(PairedTestsCommandLine, HelpListsTheOptions) {
  const ToolRun result = run({"--help"});
  for (const char* line :
       {"\t --paired-bs [N]\n", "\t --paired-ar [N]\n", "\t --baseline NAME\n"}) {
    EXPECT_NE(result.out.find(line), std::string::npos) << line;
  }
}

}  // namespace

}  // namespace quorvan
