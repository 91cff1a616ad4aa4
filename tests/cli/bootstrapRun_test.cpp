/*
 * Runs the built program end to end with -conf and checks what bootstrap resampling leaves behind:
 * the bootstrapCount file, the raw scores of --output_bs_scores and the printed intervals. The
 * fixture writes a candidate and a reference of seven segments into a fresh directory, and the
 * runs use that directory, or one below it, as their working directory, since bootstrapCount is
 * created there. The later tests put obstacles in the way of that file (links, a directory, a
 * FIFO, missing permission, a size limit) and expect status 1, one exact message and an empty
 * standard output.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "support/runTool.h"

namespace quorvan {

namespace {

class BootstrapRun : public ::testing::Test {
 protected:
  // Segments 0, 2, 4 and 6 differ from the reference in all four words and 1, 3 and 5 match it, so
  // WER is 16 / 28 = 0.5714. The mix matters: with equal segments, resampling could not change the
  // score.
  void SetUp() override {
    dir = makeTempDir();
    std::string cand;
    std::string ref;
    for (int i = 0; i < 7; ++i) {
      cand += i % 2 ? "a b c d\n" : "x y z w\n";
      ref += "a b c d\n";
    }
    writeFile(dir + "/cand.txt", cand);
    writeFile(dir + "/ref.txt", ref);
  }
  // The options under test follow the fixed ones. The doubled -w asks for the same metric twice,
  // which is why IntervalsFollowEveryTotal counts two total lines.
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
    // A count is followed by a space, the last one too. The check is an ASSERT because the parsing
    // below relies on this layout.
    ASSERT_EQ(line.back(), ' ');
    std::istringstream numbers(line);
    std::vector<int> values{std::istream_iterator<int>(numbers), std::istream_iterator<int>()};
    EXPECT_EQ(values.size(), 7u);
    // A sample draws as many segments as the set has, with repetition, and the line tells how
    // often each was drawn: "2 0 1 1 0 3 0 " is a valid line, as its seven counts add up to 7.
    EXPECT_EQ(std::accumulate(values.begin(), values.end(), 0), 7);
  }
  EXPECT_EQ(samples, 5);

  // The same options in the other order must draw the same samples, so neither the order nor the
  // time of the run may influence the seed.
  ToolRun second = run({"--output_bs_scores", "-conf", "5"});
  EXPECT_EQ(readFile(dir + "/bootstrapCount"), counts);
  std::string firstScores = withoutTimestamp(first.out);
  std::string secondScores = withoutTimestamp(second.out);
  // Only the part from the totals on is compared; whatever the report prints before it may differ.
  EXPECT_EQ(firstScores.substr(firstScores.find("Total score:")),
            secondScores.substr(secondScores.find("Total score:")));
}

TEST_F(BootstrapRun, RawScoresReplaceTheTotal) {
  ToolRun raw = run({"-conf", "3", "--output_bs_scores"});
  ASSERT_EQ(raw.status, 0);
  std::string report = withoutTimestamp(raw.out);
  std::string line = report.substr(report.find("cand.txt:"));
  line = line.substr(0, line.find('\n'));
  // Two tabs come before the first score, after the file name and after the metric name, and one
  // follows each of the three scores: 2 + 3 = 5. A total printed as well would change the count.
  EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 5);
  EXPECT_EQ(line.back(), '\t');
}

// Without samples there is nothing to write or print.
TEST_F(BootstrapRun, RawScoresNeedSamples) {
  // Leaving out -conf and asking for zero samples must be refused alike, with the usage text on
  // standard output.
  for (std::vector<std::string> extra :
       {std::vector<std::string>{"--output_bs_scores"}, {"--output_bs_scores", "-conf", "0"}}) {
    ToolRun none = run(extra);
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "ERROR: --output_bs_scores needs -conf with at least one sample\n");
    EXPECT_EQ(none.out.find("Total score:"), std::string::npos);
    EXPECT_NE(none.out.find("[-conf|--confidence-intervals [num]]"), std::string::npos);
  }
  EXPECT_FALSE(std::filesystem::exists(dir + "/bootstrapCount"));
}

// 2000000000 still fits a 32-bit int, so the number is readable and it is its size that is turned
// down. The run goes on with 1000 samples, one line of the file for each.
TEST_F(BootstrapRun, TooManySamplesFallBackToTheDefault) {
  ToolRun result = run({"-conf", "2000000000", "--output_bs_scores"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string counts = readFile(dir + "/bootstrapCount");
  EXPECT_EQ(std::count(counts.begin(), counts.end(), '\n'), 1000);
}

// The interval of -cl 1e-300 used to come out inverted.
TEST_F(BootstrapRun, TinyLevelGivesAnOrderedInterval) {
  // 1e-300 is lost when it is added to or subtracted from 1 in double precision, which makes it an
  // edge case for computing the bounds.
  ToolRun result = run({"-conf", "20", "-cl", "1e-300"});
  ASSERT_EQ(result.status, 0) << result.err;
  std::string report = withoutTimestamp(result.out);
  std::string line = report.substr(report.find("cand.txt:"));
  line = line.substr(0, line.find('\n'));
  double lower = 0;
  double upper = 0;
  ASSERT_EQ(std::sscanf(line.substr(line.find('[')).c_str(), "[ %lf; %lf]", &lower, &upper), 2)
      << line;
  EXPECT_LE(lower, upper) << line;
}

// bootstrapCount is written into the working directory, where a link or another kind of
// file may wait in its place: it is neither followed nor written through, and every
// failure ends the run without a report.
TEST_F(BootstrapRun, SampleFileIsNeverWrittenThroughALink) {
  writeFile(dir + "/victim", "keep me\n");
  struct Case {
    std::string label;
    std::function<void()> prepare;
    std::string detail;
  };
  const std::string target = dir + "/bootstrapCount";
  // The expected details also fix which check wins: a link is reported as a link whether its
  // target is a file, a device that refuses writes, or absent. Opening a FIFO for writing would
  // block without a reader, so that case would hang if the program simply opened it.
  const Case cases[] = {
      {"link to a file", [&] { symlink("victim", target.c_str()); },
       "is a symbolic link (not followed)"},
      {"link to /dev/full", [&] { symlink("/dev/full", target.c_str()); },
       "is a symbolic link (not followed)"},
      {"dangling link", [&] { symlink("absent", target.c_str()); },
       "is a symbolic link (not followed)"},
      {"directory", [&] { mkdir(target.c_str(), 0700); }, "is a directory"},
      {"FIFO", [&] { mkfifo(target.c_str(), 0600); }, "not a regular file"},
  };
  for (const Case& c : cases) {
    c.prepare();
    ToolRun result = run({"-conf", "5", "--output_bs_scores"});
    EXPECT_EQ(result.status, 1) << c.label;
    EXPECT_EQ(result.err, "ERROR: on writing bootstrapCount\n  " + c.detail + "\n") << c.label;
    EXPECT_EQ(result.out, "") << c.label;
    // Clears the place for the next case. This removes a link itself and not its target, so the
    // victim can still be checked after the loop.
    std::filesystem::remove(target);
  }
  EXPECT_EQ(readFile(dir + "/victim"), "keep me\n");
  // Creating the file through the dangling link would have made this one.
  EXPECT_FALSE(std::filesystem::exists(dir + "/absent"));
}

// Root may write anywhere, so the program is run as nobody where the test runs as root.
TEST_F(BootstrapRun, SampleFileInAReadOnlyDirectoryFails) {
  const std::string readOnly = dir + "/ro";
  mkdir(readOnly.c_str(), 0755);
  // The inputs are copied before write permission is taken away, as the run starts inside the
  // read-only directory.
  for (const char* name : {"cand.txt", "ref.txt"}) {
    std::filesystem::copy_file(dir + "/" + name, readOnly + "/" + name);
  }
  // The other user must be able to pass through the parent directory to reach the inputs.
  chmod(dir.c_str(), 0755);
  chmod(readOnly.c_str(), 0555);
  std::vector<std::string> args = {"-c", "cand.txt", "-r", "ref.txt",
                                   "-w", "-conf",    "5",  "--output_bs_scores"};
  ToolRun result;
  if (geteuid() == 0) {
    std::vector<std::string> asNobody = {"--reuid=65534", "--regid=65534", "--clear-groups",
                                         QUORVAN_BINARY};
    asNobody.insert(asNobody.end(), args.begin(), args.end());
    result = runProgram("/usr/bin/setpriv", asNobody, readOnly);
  } else {
    result = runTool(args, readOnly);
  }
  // Gives write permission back, so that the files inside can be deleted again.
  chmod(readOnly.c_str(), 0755);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "ERROR: on writing bootstrapCount\n  permission denied\n");
  EXPECT_EQ(result.out, "");
}

// A write that fails after the file was created (here: beyond the file-size limit).
TEST_F(BootstrapRun, FailedWriteOfTheSampleFileFails) {
  // 500 samples of seven counts take at least 500 * 15 = 7500 bytes, a digit and a space per count
  // plus the newline, well beyond the limit of 1000.
  std::vector<std::string> limited = {"--fsize=1000", "--",  QUORVAN_BINARY,      "-c",
                                      "cand.txt",     "-r",  "ref.txt",           "-w",
                                      "-conf",        "500", "--output_bs_scores"};
  // Ignored here, ignored in the child: the write fails instead of ending the process.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ToolRun result = runProgram("/usr/bin/prlimit", limited, dir);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "ERROR: on writing bootstrapCount\n  file too large\n");
  EXPECT_EQ(result.out, "");
}

TEST_F(BootstrapRun, IntervalsFollowEveryTotal) {
  ToolRun result = run({"-conf", "20", "-cl", "0.9"});
  ASSERT_EQ(result.status, 0);
  std::string report = withoutTimestamp(result.out);
  size_t lines = 0;
  // Walks over the lines that start with the candidate's name, one per requested metric.
  for (size_t pos = report.find("cand.txt:"); pos != std::string::npos;
       pos = report.find("cand.txt:", pos + 1)) {
    std::string line = report.substr(pos, report.find('\n', pos) - pos);
    EXPECT_NE(line.find("\t0.5714 [ "), std::string::npos) << line;
    EXPECT_EQ(line.back(), ']');
    ++lines;
  }
  EXPECT_EQ(lines, 2u);
  // Zero samples without --output_bs_scores is no error; the totals just carry no interval.
  EXPECT_EQ(run({"-conf", "0"}).out.find(" ["), std::string::npos);
}

}  // namespace

}  // namespace quorvan
