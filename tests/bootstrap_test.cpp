/*
 * Checks bootstrap resampling at two levels. The first tests call the option parser, the interval
 * function and the random generator directly; the others run the tool in a temporary directory on
 * seven segments with a known word error rate. They rest on the draws being repeatable, so that
 * the output of two runs can be compared as text.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <sstream>

#include "bootstrap.h"
#include "quorvan.h"
#include "support/runTool.h"

namespace {

TEST(Bootstrap, ConfidenceLevelOption) {
  struct Case {
    std::vector<std::string> args;
    int confLevel;
  };
  // The level is kept as the thousandths cut off at each end: 0.95 leaves 0.05, half of which is
  // 25. The 49 for 0.9 fits a double just under 50 being truncated. A missing or unusable value
  // falls back to 25.
  const Case cases[] = {
      {{}, 0},           {{"-cl"}, 25},        {{"-cl", "0.95"}, 25}, {{"-cl", "0.9"}, 49},
      {{"-cl", "0.5"}, 250}, {{"-cl", "1"}, 25}, {{"-cl", "abc"}, 25},
  };
  for (const Case& c : cases) {
    std::vector<std::string> text = {"quorvan", "-c", "a", "-r", "b", "-w"};
    text.insert(text.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    // Pointers are taken only once the list is complete, since a later insertion could move the
    // strings.
    for (auto& arg : text) argv.push_back(arg.data());
    Quorvan quorvan;
    ASSERT_EQ(quorvan.getParameters(static_cast<int>(argv.size()), argv.data()), 0);
    EXPECT_EQ(quorvan.getSettings().confLevel, c.confLevel);
  }
}

// Three sample scores: the bounds sit at positions k and size - k - 1 of the sorted scores.
TEST(Bootstrap, BoundsSitAtPositionsKAndSizeMinusKMinusOne) {
  // With 334 thousandths k is 3 * 334 / 1000, cut to 1, so both bounds are the middle score; with
  // 0 they are the extremes.
  for (auto [confLevel, lower, upper] : {std::tuple{0, 0.0, 1.0}, std::tuple{334, 0.5, 0.5}}) {
    EXPECT_EQ(intervalOf({1.0, 0.0, 0.5}, confLevel), std::make_pair(lower, upper)) << confLevel;
  }
}

// The draws repeat the C library's rand after srand, from a generator of the run's own.
TEST(Bootstrap, DrawsFollowTheCLibrarySequence) {
  LibcRandom own(12345);
  std::srand(12345);
  // Drawing from both in turn would break the match if they shared state.
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(own.next(), std::rand()) << i;
}

class BootstrapRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = makeTempDir();
    std::string cand;
    std::string ref;
    for (int i = 0; i < 7; ++i) {
      // Four of the seven lines share no word with the reference, so the error rate is 16 / 28, or
      // 0.5714.
      cand += i % 2 ? "a b c d\n" : "x y z w\n";
      ref += "a b c d\n";
    }
    writeFile(dir + "/cand.txt", cand);
    writeFile(dir + "/ref.txt", ref);
  }
  ToolRun run(std::vector<std::string> extra) {
    std::vector<std::string> args = {"-c", "cand.txt", "-r", "ref.txt", "-w", "-w"};
    args.insert(args.end(), extra.begin(), extra.end());
    return runTool(args, dir);
  }
  std::string dir;
};

TEST_F(BootstrapRun, SampleFileIsFixedBySeedAndCountsEverySegment) {
  ToolRun first = run({"-conf", "5", "--output_bs_scores"});
  ASSERT_EQ(first.status, 0) << first.err;
  std::string counts = readFile(dir + "/bootstrapCount");
  std::istringstream lines(counts);
  std::string line;
  int samples = 0;
  while (std::getline(lines, line)) {
    ++samples;
    ASSERT_EQ(line.back(), ' ');
    std::istringstream numbers(line);
    std::vector<int> values{std::istream_iterator<int>(numbers), std::istream_iterator<int>()};
    EXPECT_EQ(values.size(), 7u);
    // Seven draws with replacement fall on seven segments, so the counts add up to 7 however they
    // spread.
    EXPECT_EQ(std::accumulate(values.begin(), values.end(), 0), 7);
  }
  EXPECT_EQ(samples, 5);

  ToolRun second = run({"--output_bs_scores", "-conf", "5"});
  EXPECT_EQ(readFile(dir + "/bootstrapCount"), counts);
  std::string firstScores = withoutTimestamp(first.out);
  std::string secondScores = withoutTimestamp(second.out);
  // The comparison starts at the totals because the swapped options show in the parameter line.
  EXPECT_EQ(firstScores.substr(firstScores.find("Total score:")),
            secondScores.substr(secondScores.find("Total score:")));
}

TEST_F(BootstrapRun, RawScoresReplaceTheTotal) {
  ToolRun raw = run({"-conf", "3", "--output_bs_scores"});
  ASSERT_EQ(raw.status, 0);
  std::string report = withoutTimestamp(raw.out);
  std::string line = report.substr(report.find("cand.txt:"));
  line = line.substr(0, line.find('\n'));
  // Two tabs follow the labels and one each of the three samples.
  EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 5);
  EXPECT_EQ(line.back(), '\t');

  ToolRun none = run({"--output_bs_scores"});
  ASSERT_EQ(none.status, 0);
  // Without -conf there are no samples, so the count file of the run above must end up empty.
  EXPECT_EQ(readFile(dir + "/bootstrapCount"), "");
  EXPECT_NE(none.out.find("\ncand.txt:\t       WER:\t\n"), std::string::npos);
}

TEST_F(BootstrapRun, IntervalsFollowEveryTotal) {
  ToolRun result = run({"-conf", "20", "-cl", "0.9"});
  ASSERT_EQ(result.status, 0);
  std::string report = withoutTimestamp(result.out);
  size_t lines = 0;
  for (size_t pos = report.find("cand.txt:"); pos != std::string::npos;
       pos = report.find("cand.txt:", pos + 1)) {
    std::string line = report.substr(pos, report.find('\n', pos) - pos);
    EXPECT_NE(line.find("\t0.5714 [ "), std::string::npos) << line;
    EXPECT_EQ(line.back(), ']');
    ++lines;
  }
  EXPECT_EQ(lines, 2u);
  EXPECT_EQ(run({"-conf", "0"}).out.find(" ["), std::string::npos);
}

}  // namespace
