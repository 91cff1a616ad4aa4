// Plain-text input scored window by window as it is read: the same report to the last bit,
// and the same messages, as reading everything first.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/quorvan.h"
#include "run/run.h"
#include "support/runTool.h"
#include "util/diagnostics.h"

namespace quorvan {

namespace {

// What a run in this process gave: its JSON report (numbers as they read back) or its
// refusal, and what it wrote on the way.
struct Outcome {
  std::string report;
  std::string messages;
  bool streamed = false;
};

Outcome runWith(std::vector<std::string> args, size_t windowItems, unsigned threads) {
  args.insert(args.begin(), "quorvan");
  args.insert(args.end(), {"--format", "json"});
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  Quorvan quorvan;
  EXPECT_EQ(quorvan.getParameters(static_cast<int>(argv.size()), argv.data()), 0);
  RunSettings settings = quorvan.getSettings();
  settings.streamWindowItems = windowItems;
  settings.threads = threads;
  std::ostringstream messages;
  Outcome outcome;
  try {
    Run run(settings, messages);
    run.readInputFiles();
    run.computeMTValues();
    outcome.streamed = run.scoredAsRead();
    outcome.report = quorvan.report(run, 0, 0);
  } catch (const Refusal& refusal) {
    outcome.report = "status " + std::to_string(refusal.status()) + ": " + refusal.lines();
  }
  outcome.messages = messages.str();
  return outcome;
}

// Lines of words from a small vocabulary, so that n-grams match now and then; some empty.
std::string corpusText(unsigned seed, size_t lines) {
  const char* vocabulary[] = {"the", "cat",   "sat",  "on",  "mat", "Zürich", "a",  "dog",
                              ",",   "barks", "über", "fly", "x",   "y.",     "Éte"};
  std::string text;
  unsigned state = seed;
  for (size_t i = 0; i < lines; ++i) {
    state = state * 1103515245 + 12345;
    const unsigned words = (state >> 16) % 9;
    for (unsigned w = 0; w < words; ++w) {
      state = state * 1103515245 + 12345;
      text += std::string(w > 0 ? " " : "") + vocabulary[(state >> 16) % std::size(vocabulary)];
    }
    text += '\n';
  }
  return text;
}

class StreamedEvaluation : public ::testing::Test {
 protected:
  static constexpr size_t LINES = 41;
  void SetUp() override {
    dir = makeTempDir();
    writeFile(path("c1"), corpusText(1, LINES));
    writeFile(path("c2"), corpusText(2, LINES));
    writeFile(path("r1"), corpusText(3, LINES));
    // The last line without its line feed is a line too.
    std::string last = corpusText(4, LINES);
    last.pop_back();
    writeFile(path("r2"), last);
  }
  std::string path(const std::string& name) const { return dir + "/" + name; }
  std::vector<std::string> files(std::vector<std::string> args) const {
    for (std::string& arg : args) {
      if (arg.size() == 2 && (arg[0] == 'c' || arg[0] == 'r')) arg = path(arg);
    }
    return args;
  }
  std::string dir;
};

TEST_F(StreamedEvaluation, TotalsOfEveryWindowAndThreadCountAreThoseOfTheWholeCorpus) {
  struct Case {
    std::vector<std::string> metrics;
    bool streams;
  };
  const Case cases[] = {
      {{"-b"}, true},
      {{"--chrf"}, true},
      {{"-t", "-w"}, true},
      {{"-p", "-f", "-g"}, true},
      {{"--chrf++", "-b", "2", "-s"}, true},
      // Several text forms, each metric reading its own.
      {{"--profile", "sacrebleu", "-b", "--chrf", "-t"}, true},
      // -v reads every segment's statistics.
      {{"-b", "-v"}, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = files({"-c", "c1", "c2", "-r", "r1", "r2"});
    args.insert(args.end(), c.metrics.begin(), c.metrics.end());
    const Outcome whole = runWith(args, 0, 1);
    ASSERT_NE(whole.report.find("\"score\""), std::string::npos) << whole.report;
    for (size_t window : {1, 6, 1 << 16}) {
      for (unsigned threads : {1U, 4U}) {
        const Outcome streamed = runWith(args, window, threads);
        const std::string where = c.metrics.front() + " window " + std::to_string(window) +
                                  " threads " + std::to_string(threads);
        EXPECT_EQ(streamed.report, whole.report) << where;
        EXPECT_EQ(streamed.messages, whole.messages) << where;
        // A corpus of one window is read whole.
        EXPECT_EQ(streamed.streamed, c.streams && window < LINES) << where;
      }
    }
  }
}

// NIST weighs by every reference: it is fitted in passes over the windows where lines are
// short; files of longer lines are read whole.
TEST_F(StreamedEvaluation, NistIsFittedOnTheWindowsWhereLinesAreShort) {
  std::string shortLines;
  std::string shortReference;
  for (size_t i = 0; i < LINES; ++i) {
    shortLines += std::string(1, static_cast<char>('a' + i % 5)) + (i % 3 == 0 ? " b\n" : "\n");
    shortReference += std::string(1, static_cast<char>('a' + i % 4)) + (i % 2 == 0 ? " b\n" : "\n");
  }
  writeFile(path("cs"), shortLines);
  writeFile(path("ct"), shortReference);
  writeFile(path("rs"), shortReference);
  std::string longLines;
  for (size_t i = 0; i < LINES; ++i) longLines += std::string(40, 'a') + " b\n";
  writeFile(path("cl"), longLines);
  struct Case {
    std::vector<std::string> args;
    size_t window;
    bool streams;
  };
  const Case cases[] = {
      {{"-c", "cs", "ct", "-r", "rs", "-b", "-n"}, 2, true},
      {{"-c", "cs", "-r", "rs", "-n", "--chrf", "-t"}, 5, true},
      {{"-c", "c1", "c2", "-r", "r1", "r2", "-b", "-n"}, 1 << 16, false},
      {{"-c", "cl", "-r", "rs", "-b", "-n"}, 4, false},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> args = files(c.args);
    const Outcome whole = runWith(args, 0, 1);
    ASSERT_NE(whole.report.find("\"score\""), std::string::npos) << whole.report;
    for (unsigned threads : {1U, 3U}) {
      const Outcome streamed = runWith(args, c.window, threads);
      const std::string where = c.args[1] + " window " + std::to_string(c.window);
      EXPECT_EQ(streamed.report, whole.report) << where;
      EXPECT_EQ(streamed.messages, whole.messages) << where;
      EXPECT_EQ(streamed.streamed, c.streams) << where;
    }
  }
}

// Whatever a later window meets, the run prints what reading everything first prints, and
// nothing of the windows scored before.
TEST_F(StreamedEvaluation, IrregularInputInALaterWindowGivesTheUsualMessages) {
  writeFile(path("sh"), corpusText(1, LINES - 1));
  writeFile(path("lo"), corpusText(1, LINES + 1));
  writeFile(path("iv"), corpusText(1, 30) + "a \xC3\n" + corpusText(1, 10));
  writeFile(path("em"), "");
  writeFile(path("sg"), "<refset> looks wrong\n" + corpusText(3, LINES - 1));
  const std::vector<std::vector<std::string>> cases = {
      {"-c", "c1", "sh", "-r", "r1"},
      {"-c", "c1", "-r", "r1", "lo"},
      {"-c", "c1", "-r", "iv"},
      {"-c", "c1", "-r", "r1", "no"},
      {"-c", "em", "-r", "r1"},
      {"-c", "c1", "-r", "sg"},
      // Two references for a metric of one.
      {"-c", "c1", "-r", "r1", "r2", "-s", "--cer"},
  };
  // NIST meets it while it is fitted, in a pass before any score.
  for (const char* first : {"-b", "-n"}) {
    for (const std::vector<std::string>& c : cases) {
      std::vector<std::string> args = files(c);
      args.insert(args.end(), {first, "-t"});
      std::string where;
      for (const std::string& arg : args) where += arg + ' ';
      const Outcome whole = runWith(args, 0, 1);
      const Outcome streamed = runWith(args, 4, 3);
      EXPECT_EQ(streamed.report, whole.report) << where;
      EXPECT_EQ(streamed.messages, whole.messages) << where;
      EXPECT_FALSE(streamed.streamed) << where;
    }
  }
}

// Segments that warn, in windows of their own and scored on several threads: their warnings
// in segment order, written once the totals are in.
TEST_F(StreamedEvaluation, WarningsOfSegmentsInDifferentWindowsComeInOrder) {
  std::string longWords;
  for (int k = 0; k < 5001; ++k) longWords += "w ";
  const std::string longChars = std::string(5002, 'z');
  const std::string hyp = "a\n" + longWords + "\nb\nc\n" + longChars + "\nd\n" + longWords + "\n";
  writeFile(path("ch"), hyp);
  writeFile(path("cr"), "a\nb\nb\nc\nd\nd\ne\n");
  const std::vector<std::string> args = files({"-c", "ch", "-r", "cr", "-s", "--jiwer", "--cer"});
  const Outcome whole = runWith(args, 0, 1);
  ASSERT_NE(whole.messages.find("jiwer"), std::string::npos) << whole.messages;
  for (size_t window : {1, 2}) {
    for (unsigned threads : {1U, 4U}) {
      const Outcome streamed = runWith(args, window, threads);
      EXPECT_TRUE(streamed.streamed);
      EXPECT_EQ(streamed.messages, whole.messages) << window << ' ' << threads;
      EXPECT_EQ(streamed.report, whole.report) << window << ' ' << threads;
    }
  }
  writeFile(path("cr"), "a\nb\nb\nc\nd\nd\n\xFF\n");
  const Outcome invalid = runWith(args, 1, 4);
  EXPECT_EQ(invalid.messages, runWith(args, 0, 1).messages);
  EXPECT_EQ(invalid.messages.find("jiwer"), std::string::npos) << invalid.messages;
}

}  // namespace

}  // namespace quorvan
