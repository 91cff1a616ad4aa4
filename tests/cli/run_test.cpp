/*
 * Runs the quorvan tool on small files in a temporary directory and checks its exit status, error
 * text and reports. The tests of messages and pipes start a process through runTool, giving it
 * that directory for the bare file names on the command line. The last test uses runHere, which
 * drives Quorvan and Run inside the test process, and compares its report with a process's output.
 * Error text is matched as a whole, so an extra or reordered message fails.
 */
#include "run/run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "cli/quorvan.h"
#include "support/runTool.h"
#include "util/diagnostics.h"

namespace quorvan {

namespace {

class RunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = makeTempDir();
    // The first six files all have five lines, empty ones included, because the tool refuses files
    // whose sentence counts differ.
    writeFile(dir + "/a.txt", "the cat sat on the mat\na b c d\nZürich is nice\n\nx y\n");
    writeFile(dir + "/b.txt", "cat sat\na b\nzürich is very nice\nlone\nx\n");
    writeFile(dir + "/r1.txt", "The cat sat on a mat\na b c e\nZürich is nice\nlone\ny x\n");
    writeFile(dir + "/r2.txt", "the cat\na b\nZürich\n\nx y z\n");
    writeFile(dir + "/sgml.txt", "<tstset> looks wrong\nthe cat\na\nb\nc\n");
    writeFile(dir + "/sgmlRef.txt", "<refset>\nthe cat\na\nb\nc\n");
    writeFile(dir + "/empty.txt", "");
    writeFile(dir + "/bad.txt", "a\n\xC3\n");
  }
  std::string path(const std::string& name) const { return dir + "/" + name; }
  std::string dir;
};

// Files are read ahead on several threads; what each printed still comes in file order,
// and a failure still stops reading where one thread would have stopped.
TEST_F(RunTest, MessagesComeInFileOrder) {
  auto warning = [](const std::string& name) {
    return "WARNING: Input file (probably) does not have correct input format\n  in '" + name +
           "' (use -M for SGML input)\n";
  };
  const std::string invalid = "  not valid UTF-8 at line 2, byte 1\n";
  auto several = [](const std::string& name) {
    return "WARNING: '" + name +
           "' has several documents of system 'x'; each is read as a translation of its own "
           "(--join-docs joins them)\n";
  };
  writeFile(dir + "/twice.sgm",
            "<tstset><doc sysid=\"x\"><seg>a b</seg></doc><doc sysid=\"x\"><seg>c</seg></doc>"
            "</tstset>\n");
  // The second id differs from the first only in case, yet the expected message speaks of one
  // system 'x'.
  writeFile(dir + "/twiceRef.sgm",
            "<refset><doc sysid=\"x\"><seg>a b</seg></doc><doc sysid=\"X\"><seg>d</seg></doc>"
            "</refset>\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  mkdir((dir + "/cands").c_str(), 0700);
  writeFile(dir + "/cands/1", "the cat\na\nb\nc\n");
  writeFile(dir + "/cands/2", "<tstset>\nb\n");
  // The messages show how far reading went. An invalid or empty file ends it, so in the third case
  // neither sgmlRef.txt nor empty.txt is mentioned. Differing sentence counts and duplicate names
  // are reported after the references are read, so the warning for sgmlRef.txt precedes them.
  const Case cases[] = {
      {{"-c", "sgml.txt", "b.txt", "sgml.txt", "-r", "sgmlRef.txt"},
       0,
       warning("sgml.txt") + warning("sgml.txt") + warning("sgmlRef.txt") +
           "Warning: candidate systems 1 and 3 are both named 'sgml.txt'\n"},
      {{"-c", "sgml.txt", "cands/1", "-r", "sgmlRef.txt"},
       1,
       warning("sgml.txt") + warning("sgmlRef.txt") +
           "ERROR: Translations don't have the same number of sentences\n"
           "  sentences per file: 'sgml.txt' 5, 'cands/1' 4, 'sgmlRef.txt' 5\n"},
      {{"-c", "sgml.txt", "bad.txt", "-r", "sgmlRef.txt", "empty.txt"},
       1,
       warning("sgml.txt") + "ERROR: Could not open candidate translation file 'bad.txt'\n" +
           invalid},
      {{"-c", "sgml.txt", "-r", "empty.txt", "sgmlRef.txt"},
       1,
       warning("sgml.txt") + "ERROR: Reference translation file 'empty.txt' is empty/missing\n"},
      {{"-c", "sgml.txt", "-r", "sgmlRef.txt", "bad.txt"},
       1,
       warning("sgml.txt") + warning("sgmlRef.txt") +
           "ERROR: Could not open reference translation file 'bad.txt'\n" + invalid},
      {{"-d", "-c", "cands", "-r", "missing"},
       1,
       "1\n2\n" + warning("cands/2") + "ERROR: Error on opening missing\n"},
      {{"-d", "-c", "missing", "-r", "cands"}, 1, "ERROR: Error on opening missing\n"},
      {{"-M", "-c", "bad.txt", "twice.sgm", "-r", "twiceRef.sgm"},
       1,
       "ERROR: Could not open candidate translation file 'bad.txt'\n" + invalid},
      {{"-M", "-c", "twice.sgm", "-r", "twiceRef.sgm", "bad.txt"},
       1,
       several("twice.sgm") + several("twiceRef.sgm") +
           "ERROR: Could not open reference translation file 'bad.txt'\n" + invalid},
  };
  for (const Case& c : cases) {
    for (const char* threads : {"1", "8"}) {
      std::vector<std::string> args = c.args;
      args.insert(args.end(), {"-w", "--threads", threads});
      ToolRun result = runTool(args, dir);
      EXPECT_EQ(result.status, c.status) << c.err;
      EXPECT_EQ(result.err, c.err) << threads;
    }
  }
}

// A large file is read in pieces; an invalid sequence deep in it is still placed by its
// line in the whole file, and a failure still hides the first line's warning.
TEST_F(RunTest, InvalidSequenceInALargeFileIsPlacedInTheWholeFile) {
  std::string text = "<tstset> first\n";
  for (int line = 2; line < 30000; ++line) {
    text +=
        line == 21077 ? std::string("ab\xE2\x82 x\n") : "w" + std::to_string(line % 97) + " x\n";
  }
  writeFile(path("large.txt"), text);
  writeFile(path("largeRef.txt"), std::string(30000 - 1, '\n'));
  for (const char* threads : {"1", "2", "8", "64"}) {
    ToolRun result =
        runTool({"-c", "large.txt", "-r", "largeRef.txt", "-w", "--threads", threads}, dir);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "ERROR: Could not open candidate translation file 'large.txt'\n"
              "  not valid UTF-8 at line 21077, byte 3\n")
        << threads;
  }
}

// A pipe is opened in its turn only: after an empty file nothing opens it, and no
// writer is needed for the run to end.
TEST_F(RunTest, PipesAreReadInTheirTurnOnly) {
  const std::string fifo = path("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening the pipe for writing waits for the run to open it for reading.
  auto feed = [&fifo](const std::string& text) {
    // The thread gets its own copies of path and text, as it may outlive feed's argument. The
    // caller must keep the future, whose destructor waits for a thread that can be blocked in
    // open.
    return std::async(std::launch::async, [fifo, text] {
      int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) return false;
      const bool written =
          ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
      ::close(fd);
      return written;
    });
  };
  auto reading = std::async(std::launch::async, [&] {
    return runTool({"-c", "empty.txt", "pipe", "-r", "r1.txt", "-w", "--threads", "8"}, dir);
  });
  // FAIL returns from the test, and destroying the future then waits for the run. If that run is
  // stuck opening the pipe, the test would hang, so a writer is supplied first.
  if (reading.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    feed("x\n").wait();  // let the stuck run go on before failing
    FAIL() << "the run waited for a pipe it should not have opened";
  }
  ToolRun stopped = reading.get();
  EXPECT_EQ(stopped.status, 1);
  EXPECT_EQ(stopped.err, "ERROR: Candidate translation file 'empty.txt' is empty/missing\n");

  // The writer needs its own thread because its open blocks until the tool opens the other end.
  // The text equals a.txt, so both runs must score alike.
  auto writer = feed("the cat sat on the mat\na b c d\nZürich is nice\n\nx y\n");
  ToolRun piped = runTool({"-c", "pipe", "-r", "r1.txt", "r2.txt", "-w", "-b"}, dir);
  EXPECT_TRUE(writer.get());
  ToolRun file = runTool({"-c", "a.txt", "-r", "r1.txt", "r2.txt", "-w", "-b"}, dir);
  // The substr below throws when the heading is not found, so a failed run has to stop the test
  // here.
  ASSERT_EQ(piped.status, 0) << piped.err;
  const std::string pipedTotals = piped.out.substr(piped.out.find("Total score:"));
  std::string fileTotals = file.out.substr(file.out.find("Total score:"));
  // Only the system's name differs.
  for (size_t at; (at = fileTotals.find("a.txt")) != std::string::npos;) {
    fileTotals.replace(at, 5, "pipe");
  }
  EXPECT_EQ(pipedTotals, fileTotals);
}

// One run in this process, given its command line; its report without the time lines.
std::string runHere(const std::vector<std::string>& args) {
  std::vector<std::string> argvText = {"quorvan"};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers refer to the strings inside argvText, which must not grow or go away while argv
  // is in use.
  for (std::string& arg : argvText) argv.push_back(arg.data());
  Quorvan quorvan;
  // This text and "not read" below cannot equal a report that was checked to contain the total
  // score heading.
  if (quorvan.getParameters(static_cast<int>(argv.size()), argv.data()) != 0) return "refused";
  Run run(quorvan.getSettings(), std::cerr);
  try {
    run.readInputFiles();
  } catch (const Refusal&) {
    return "not read";
  }
  run.computeMTValues();
  return withoutTimestamp(quorvan.report(run, 0, 0));
}

// Runs share nothing: one after the other, or at the same time, they report what two
// processes report.
TEST_F(RunTest, TwoRunsInOneProcessAreTwoProcesses) {
  // Full paths are needed because these runs are not given the fixture's directory. The command
  // lines differ in files, options, seed and thread count, so settings leaking from one run into
  // the other could show in a report.
  const std::vector<std::string> first = {
      "-c",     path("a.txt"), path("b.txt"), "-r", path("r1.txt"), path("r2.txt"), "-b",    "-n",
      "-p",     "-f",          "-w",          "-t", "-g",           "-v",           "-conf", "40",
      "--seed", "5",           "--threads",   "3"};
  const std::vector<std::string> second = {"-c", path("b.txt"), "-r",  path("r2.txt"), "-b",
                                           "2",  "-n",          "1-2", "-t",           "-conf",
                                           "30", "--seed",      "9",   "--threads",    "2"};
  const std::string firstAlone = withoutTimestamp(runTool(first).out);
  const std::string secondAlone = withoutTimestamp(runTool(second).out);
  ASSERT_NE(firstAlone.find("Total score:"), std::string::npos);
  ASSERT_NE(secondAlone.find("Total score:"), std::string::npos);

  EXPECT_EQ(runHere(first), firstAlone);
  EXPECT_EQ(runHere(second), secondAlone);
  for (int round = 0; round < 3; ++round) {
    std::string firstReport;
    std::string secondReport;
    // The thread writes secondReport through a reference, so it must be joined before the string
    // is read or goes out of scope.
    std::thread other([&] { secondReport = runHere(second); });
    firstReport = runHere(first);
    other.join();
    EXPECT_EQ(firstReport, firstAlone);
    EXPECT_EQ(secondReport, secondAlone);
  }
}

}  // namespace

}  // namespace quorvan
