/*
 * Runs the built program as a separate process, with small input files in a temporary directory,
 * and compares its exit status, standard output and standard error with exact text. The fixture
 * writes the same four files before each test, so a test only adds what is special to it. Plain
 * runs go through the fixture's short helper; runs that need a pipe, a redirection or a resource
 * limit start a shell or prlimit, which then starts the program. A report carries the time of the
 * run in its head, so whole reports are compared only after that part is taken out. The expected
 * scores can be worked out by hand from the file texts.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "support/runTool.h"

namespace quorvan {

namespace {

// Compared byte for byte, as the whole standard output of a refused command line and as a part of
// the help text. A change of the program's usage text, even of one space or tab, has to be made
// here as well.
const std::string USAGE =
    "quorvan -c candFile1 [candFile2 ...] -r refFile1 [refFile2 ...] \n"
    "\t[-o|--output outputFile]\n"
    "\t[-b|--bleu [ngramList]] \n\t[-n|--nist [ngramList]]\n"
    "\t[-p]--per \n\t[-f|--fmeasure [P,R]]\n"
    "\t[-g|--gtm [exp]] \n\t[-w|--wer] \n\t[-t|--ter] \n"
    "\t[-m|--meteor [\"orig\"]] \n\t[-sempos]\n"
    "\t[[-M|--mteval-file-format] [-T|--tokenize] [-MT|--mteval-input]] | "
    "[-LDR|--lindral-input [layer]]\n"
    "\t[-conf|--confidence-intervals [num]] \n\t[-cl|--confidence-level percent]\n"
    "\t[-s|--case-sensitive] [-v|--verbose]\n"
    "\t[-h|--help]\n";

// A directory with two systems and two references of three sentences.
class DriverTest : public ::testing::Test {
 protected:
  // With letter case folded, s1.txt differs from ref.txt in one word (d against e) out of 3 + 4 +
  // 3 = 10, hence the word error rate 0.1 that many tests expect. The other system lacks one word,
  // then two, then has one too many. Changing a word here changes the expected numbers further
  // down.
  void SetUp() override {
    dir = makeTempDir();
    writeFile(dir + "/s1.txt", "the cat sat\na b c d\nZürich is nice\n");
    writeFile(dir + "/long-system.txt", "cat sat\na b\nzürich is very nice\n");
    writeFile(dir + "/ref.txt", "The cat sat\na b c e\nZürich is nice\n");
    writeFile(dir + "/ref2.txt", "the cat\na b\nZürich\n");
  }
  // The program works inside the fixture's directory, which is why the tests can name their files
  // without a path and the messages show the short names.
  ToolRun run(const std::vector<std::string>& args) { return runTool(args, dir); }
  std::string dir;
};

// A refused command line ends with status 1 and exactly one message. Comparing the whole of
// standard error also proves that no second message follows the first.
TEST_F(DriverTest, RefusedCommandLines) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
    // Tells whether the usage text is expected on standard output after the error; if not,
    // standard output must be empty.
    bool usage;
  };
  // An -r without names is the one row that prints no usage. In the -conf row the -5 is not taken
  // as a bad number: a word that begins with a dash is read as an option of its own, and the
  // message names -5, not -conf. The two last rows show that the layer argument of -LDR makes no
  // difference to the conflict.
  const Case cases[] = {
      {{}, "ERROR: Candidate file missing\n", true},
      {{"-c"}, "ERROR: Candidate translation file missing\n", true},
      {{"-c", "s1.txt", "-r"}, "ERROR: Reference translation(s) are missing\n", false},
      {{"-c", "s1.txt", "-r", "ref.txt"}, "ERROR: No metrics were specified\n", true},
      {{"-r", "ref.txt", "-w"}, "ERROR: Candidate file missing\n", true},
      {{"-c", "s1.txt", "-w"}, "ERROR: Reference file missing\n", true},
      {{"-c", "s1.txt", "-r", "ref.txt", "-W"}, "ERROR: Parameter mismatch at -W\n", true},
      {{"-c", "s1.txt", "-r", "ref.txt", "-w", "-conf", "-5"},
       "ERROR: Parameter mismatch at -5\n",
       true},
      {{"-c", "s1.txt", "-r", "ref.txt", "-w", "-M", "-LDR"},
       "ERROR: Cannot use -M (-MT) and -LDR parameter for the same input\n",
       true},
      {{"-c", "s1.txt", "-r", "ref.txt", "-w", "-MT", "-LDR", "SEnglishA"},
       "ERROR: Cannot use -M (-MT) and -LDR parameter for the same input\n",
       true},
  };
  for (const Case& c : cases) {
    ToolRun result = run(c.args);
    // The expected message is added to the failure output because the rows share these lines, and
    // a bare status would not tell which row failed.
    EXPECT_EQ(result.status, 1) << c.err;
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, c.usage ? USAGE : "") << c.err;
  }
}

TEST_F(DriverTest, LongHelpAddsTheFurtherOptionsAndEndsWithStatusZero) {
  // The short help serves as the expected beginning of the long one, so the two cannot drift
  // apart. Searching backwards from position 0 can match only at 0, which makes rfind a test for a
  // prefix.
  ToolRun classic = run({"-h"});
  // The line has no reference and no metric, and ends in an unknown option. Status 0 therefore
  // shows that help is acted on before the command line is checked for completeness, and that the
  // words after it are not read.
  ToolRun result = run({"-c", "s1.txt", "--help", "-not-examined"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  ASSERT_EQ(result.out.rfind(classic.out, 0), 0u);
  EXPECT_NE(result.out.find("Further options:\n\n\t --help\n"), std::string::npos);
  EXPECT_NE(result.out.find("\t --threads N\n\t\tUse N worker threads"), std::string::npos);
}

TEST_F(DriverTest, HelpEndsWithStatusOne) {
  // Both classic spellings end with status 1 although nothing went wrong; only --help gives 0.
  // Scripts may depend on either, so the two tests hold them apart.
  for (const char* option : {"-h", "-help"}) {
    ToolRun result = run({option, "-this-is-not-examined"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out.rfind("Quorvan is an evaluation tool for Machine Translation.\n", 0), 0u);
    EXPECT_NE(result.out.find("Usage: \n" + USAGE + "\n\n\t -c|--candidate"), std::string::npos);
    EXPECT_NE(result.out.find("\t -t|--ter\n\t\tCompute Translation Error Rate (TER) metric\n"
                              "\t\t\n\n\t -m|--meteor [\"orig\"]\n"),
              std::string::npos);
    // Compared with the tail of the output, not just searched for: the classic help must stop
    // here, and the further options belong to --help alone.
    const std::string ending =
        "\t\tPrints out detailed information about each sentence segment\n\n"
        "\t -h|--help \n\t\tPrint help\n\n";
    EXPECT_EQ(result.out.substr(result.out.size() - ending.size()), ending);
  }
}

TEST_F(DriverTest, WarningsLetTheRunGoOn) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // Each row is a faulty option that falls back to a default. For -conf, text, a number too large
  // for 32 bits and 1000001 are treated alike. For -cl the interval is open, so both of its ends,
  // 0 and 1, are refused as values.
  const Case cases[] = {
      {{"-o"}, "Warning: Output file missing (using standard output)\n"},
      {{"-conf", "x12"},
       "Warning: parameter -conf is not followed by a number. Using default size of samples "
       "(1000)\n"},
      {{"-conf", "99999999999"},
       "Warning: parameter -conf is not followed by a number. Using default size of samples "
       "(1000)\n"},
      {{"-conf", "1000001"},
       "Warning: parameter -conf is not followed by a number. Using default size of samples "
       "(1000)\n"},
      {{"-cl", "1"},
       "Warning: parameter -cl is not followed by a float number in (0, 1). Using default "
       "confidence level (95%)\n"},
      {{"-cl", "0"},
       "Warning: parameter -cl is not followed by a float number in (0, 1). Using default "
       "confidence level (95%)\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-c", "s1.txt", "-r", "ref.txt"};
    // The faulty option goes between the references and the metric. In the first row -o is then
    // followed by -w, which must not be taken as the file name: the score printed at the end shows
    // that -w was still read as a metric.
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back("-w");
    ToolRun result = run(args);
    EXPECT_EQ(result.status, 0) << c.err;
    EXPECT_EQ(result.err, c.err);
    EXPECT_NE(result.out.find("Total score:"), std::string::npos);
  }
}

TEST_F(DriverTest, ReportLayout) {
  // With two references each sentence counts against the nearer one. For long-system.txt that is 1
  // error in 3 words, 0 in 2 (the second reference is just "a b") and 1 in 3, together 2 / 8 =
  // 0.25. For s1.txt it is 0 in 3, 1 in 4 and 0 in 3, which is 0.1.
  ToolRun result = run({"-c", "s1.txt", "long-system.txt", "-r", "ref.txt", "ref2.txt", "-w"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out.rfind("MT evaluation run on ", 0), 0u);
  // The 25 characters are the empty second line's end and the words of the third line up to the
  // duration, which differs from run to run and is left out.
  EXPECT_EQ(result.out.substr(result.out.find('\n') + 1, 25), "\nComputation finished in ");
  // System names are padded on the left to the longest one, 15 characters here, and metric names
  // to 10. The parameters line keeps a space after its last word.
  EXPECT_EQ(withoutTimestamp(result.out),
            "\n"
            "Parameters: -c s1.txt long-system.txt -r ref.txt ref2.txt -w \n"
            "\n\n"
            "Total score:\n\n"
            "         s1.txt:\t       WER:\t0.1\n"
            "long-system.txt:\t       WER:\t0.25\n"
            "\n");
}

TEST_F(DriverTest, VerboseSegmentsComeSentenceBySentence) {
  // The metric is given twice on purpose: both copies are kept and reported, so each segment line
  // must appear two times.
  ToolRun result = run({"-c", "s1.txt", "long-system.txt", "-r", "ref.txt", "-w", "-w", "-v"});
  ASSERT_EQ(result.status, 0) << result.err;
  std::string report = withoutTimestamp(result.out);
  // The heading and the empty line after it take 12 + 2 = 14 characters. Searching from there
  // finds the empty line that closes the totals, and 2 more steps over it to the first segment
  // line.
  std::string segments = report.substr(report.find("\n\n", report.find("Total score:") + 14) + 2);
  // The sentence is the outer loop, then the system, then the metric, with an empty line after
  // each system. Against the single reference long-system.txt has 1 / 3, 2 / 4 and 1 / 3 errors;
  // its small z in the third sentence costs nothing, because case is folded.
  EXPECT_EQ(segments,
            "         s1.txt:\t1:\t       WER:\t0\n"
            "         s1.txt:\t1:\t       WER:\t0\n\n"
            "long-system.txt:\t1:\t       WER:\t0.3333\n"
            "long-system.txt:\t1:\t       WER:\t0.3333\n\n"
            "         s1.txt:\t2:\t       WER:\t0.25\n"
            "         s1.txt:\t2:\t       WER:\t0.25\n\n"
            "long-system.txt:\t2:\t       WER:\t0.5\n"
            "long-system.txt:\t2:\t       WER:\t0.5\n\n"
            "         s1.txt:\t3:\t       WER:\t0\n"
            "         s1.txt:\t3:\t       WER:\t0\n\n"
            "long-system.txt:\t3:\t       WER:\t0.3333\n"
            "long-system.txt:\t3:\t       WER:\t0.3333\n\n");
}

TEST_F(DriverTest, OutputFile) {
  ToolRun result = run({"-c", "s1.txt", "-r", "ref.txt", "-w", "-o", "report.txt"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  std::string report = readFile(dir + "/report.txt");
  // The padding before the name is not part of the search, so this checks the score and not the
  // layout.
  EXPECT_NE(report.find("s1.txt:\t       WER:\t0.1\n"), std::string::npos);

  // A report that could not be written is not a success; the reason follows, and a path
  // that cannot take a report is found before any input is read.
  result = run({"-c", "s1.txt", "-r", "ref.txt", "-w", "-o", "missing/report.txt"});
  EXPECT_EQ(result.status, 1);
  // The second line gives the system's reason, indented by two spaces; the directory "missing"
  // does not exist.
  EXPECT_EQ(result.err,
            "ERROR: on writing results to missing/report.txt\n"
            "  no such file or directory\n");
  EXPECT_EQ(result.out, "");
  // The candidate does not exist either. That the message is about the output path shows which of
  // the two is checked first. Here s1.txt is a plain file used as if it were a directory, which
  // gives another reason than a missing one.
  result = run({"-c", "absent.txt", "-r", "ref.txt", "-w", "-o", "s1.txt/report.txt"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "ERROR: on writing results to s1.txt/report.txt\n  not a directory\n");
}

// The report replaces the previous one only once it is written in full: a write cut short
// (the file-size limit here, as a full disk) keeps the previous report and leaves no
// temporary file.
TEST_F(DriverTest, AFailedReportKeepsThePreviousOne) {
  writeFile(dir + "/report.txt", "previous\n");
  // Counted after the old report is in place. An equal count at the end then means that nothing
  // was added beside it, whatever name a temporary file might have. The empty braces stand for the
  // end iterator.
  const size_t entries = std::distance(std::filesystem::directory_iterator(dir), {});
  // The limit is the program's alone: its messages reach the test through a pipe.
  ToolRun result =
      runProgram("/bin/sh",
                 {"-c", "(trap '' XFSZ; ulimit -f 0; \"$0\" \"$@\" 2>&1; echo \"status $?\") | cat",
                  QUORVAN_BINARY, "-c", "s1.txt", "-r", "ref.txt", "-w", "-o", "report.txt"},
                 dir);
  // An ignored SIGXFSZ stays ignored in the started program, so its write fails with an error it
  // can report instead of ending it. The limit applies to files and not to the pipe into cat. The
  // status is echoed inside the subshell because the pipeline itself returns the status of cat.
  EXPECT_EQ(result.out, "ERROR: on writing results to report.txt\n  file too large\nstatus 1\n");
  EXPECT_EQ(readFile(dir + "/report.txt"), "previous\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), entries);
}

// A terminating signal while the report is written removes the fresh file, and the run still
// ends by the signal. The file-size limit's SIGXFSZ is the one that surely comes in the middle
// of writing; SIGINT and the others go through the same handler.
TEST_F(DriverTest, ASignalWhileTheReportIsWrittenLeavesNoTemporaryFile) {
  writeFile(dir + "/report.txt", "previous\n");
  // Taken before the run, as in the previous test. A core file would also add an entry and spoil
  // the count, hence the core limit of 0 in the command.
  const size_t entries = std::distance(std::filesystem::directory_iterator(dir), {});
  ToolRun result = runProgram(
      "/bin/sh",
      {"-c",
       "(exec 2>/dev/null; ulimit -c 0; ulimit -f 0; \"$0\" \"$@\"; echo \"status $?\") | cat",
       QUORVAN_BINARY, "-c", "s1.txt", "-r", "ref.txt", "-w", "-o", "report.txt"},
      dir);
  // A shell reports a process ended by a signal as 128 plus the signal number, so a plain exit
  // with status 1 would not pass. The signal is not ignored here, unlike in the test before, and
  // the shell's own notice about it is sent to /dev/null.
  EXPECT_EQ(result.out, "status " + std::to_string(128 + SIGXFSZ) + "\n");
  EXPECT_EQ(readFile(dir + "/report.txt"), "previous\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), entries);
}

// A name's bytes that are not UTF-8 show as \xHH, so "\xFF" and "\xC3\xBF" (ÿ) look apart and
// --baseline picks by the bytes; systems of one name are told apart only by their order.
TEST_F(DriverTest, NamesThatAreNotUtf8AndNamesGivenTwice) {
  // This name is the letter ÿ in UTF-8, two bytes; the next one is the single byte 0xFF, which is
  // the same letter in Latin-1. The contents differ, so a mix-up of the systems would show in the
  // scores.
  writeFile(dir + "/\xC3\xBF", "the cat sat\na b c d\nZ\xC3\xBCrich is nice\n");
  writeFile(dir + "/\xFF", "cat sat\na b\nz\xC3\xBCrich is very nice\n");
  ToolRun result = run(
      {"-c", "\xC3\xBF", "\xFF", "-r", "ref.txt", "-w", "--paired-ar", "20", "--baseline", "\xFF"});
  ASSERT_EQ(result.status, 0) << result.err;
  // The warning does not stop the run: three segments are below ten, yet the test is carried out
  // and the status is 0.
  EXPECT_EQ(result.err,
            "Warning: approximate randomization has little power on 3 segments (fewer than 10)\n");
  // The shown form \xFF is 4 columns wide and ÿ is 1, so three spaces of padding are expected.
  // Counting the bytes of ÿ would give only two.
  EXPECT_NE(result.out.find("\n   \xC3\xBF:\t       WER:\t0.1\n\\xFF:\t       WER:\t"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("against \\xFF (20 trials)"), std::string::npos) << result.out;

  result = run({"-c", "s1.txt", "s1.txt", "-r", "ref.txt", "-w", "--paired-ar", "20", "--baseline",
                "\xE9\n"});
  EXPECT_EQ(result.status, 1);
  // Two systems of one name bring only a warning; the run fails because of the baseline. Its name
  // is shown with the same escapes as in the report, so the line end in it does not break the
  // message.
  EXPECT_EQ(result.err,
            "Warning: candidate systems 1 and 2 are both named 's1.txt'\n"
            "ERROR: Unknown baseline \\xE9\\n\n");
}

TEST_F(DriverTest, SystemNamesCutAtLdrButWidthIsUncut) {
  writeFile(dir + "/sys1.ldr.txt", "the cat sat\na b c d\nZürich is nice\n");
  ToolRun result = run({"-c", "sys1.ldr.txt", "-r", "ref.txt", "-w"});
  ASSERT_EQ(result.status, 0) << result.err;
  // The name is shown as "sys1" but padded to the 12 characters of "sys1.ldr.txt": eight spaces
  // and four letters.
  EXPECT_NE(result.out.find("\n        sys1:\t       WER:\t0.1\n"), std::string::npos);
}

TEST_F(DriverTest, InputFailures) {
  writeFile(dir + "/empty.txt", "");
  writeFile(dir + "/short.txt", "a\nb\n");
  // In the second line b is byte 1, é takes bytes 2 and 3, and the stray 0xFF is byte 4. The
  // position in the message counts bytes, not letters, and starts from 1.
  writeFile(dir + "/bad.txt", "a\nb\xC3\xA9\xFF\nc\n");
  mkdir((dir + "/sub").c_str(), 0700);
  // The target is not created, so the link exists while opening it fails; the message must tell
  // this from a name that is not there.
  symlink("nowhere.txt", (dir + "/dangling.txt").c_str());
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // The row with empty.txt before nothere.txt fixes the order: a file is read and judged before
  // the next one is opened, so the first fault is the one reported. Where the sentence counts
  // differ, every file is listed with its count, candidates first, because the program cannot know
  // which one is wrong.
  const Case cases[] = {
      {{"-c", "nothere.txt", "s1.txt", "-r", "ref.txt"},
       "ERROR: Could not open candidate translation file 'nothere.txt'\n"},
      {{"-c", "s1.txt", "-r", "nothere.txt"},
       "ERROR: Could not open reference translation file 'nothere.txt'\n"},
      {{"-c", "bad.txt", "-r", "ref.txt"},
       "ERROR: Could not open candidate translation file 'bad.txt'\n"
       "  not valid UTF-8 at line 2, byte 4\n"},
      {{"-c", "s1.txt", "-r", "bad.txt"},
       "ERROR: Could not open reference translation file 'bad.txt'\n"
       "  not valid UTF-8 at line 2, byte 4\n"},
      {{"-c", "sub", "-r", "ref.txt"},
       "ERROR: Could not open candidate translation file 'sub'\n  is a directory (use -d)\n"},
      {{"-c", "s1.txt", "-r", "dangling.txt"},
       "ERROR: Could not open reference translation file 'dangling.txt'\n"
       "  is a symbolic link to nothing\n"},
      {{"-c", "empty.txt", "nothere.txt", "-r", "ref.txt"},
       "ERROR: Candidate translation file 'empty.txt' is empty/missing\n"},
      {{"-c", "s1.txt", "-r", "empty.txt"},
       "ERROR: Reference translation file 'empty.txt' is empty/missing\n"},
      {{"-c", "s1.txt", "short.txt", "-r", "ref.txt"},
       "ERROR: Translations don't have the same number of sentences\n"
       "  sentences per file: 's1.txt' 3, 'short.txt' 2, 'ref.txt' 3\n"},
      {{"-c", "s1.txt", "-r", "ref.txt", "short.txt"},
       "ERROR: Translations don't have the same number of sentences\n"
       "  sentences per file: 's1.txt' 3, 'ref.txt' 3, 'short.txt' 2\n"},
      {{"-c", "s1.txt", "-r", "ref.txt", "-d"}, "ERROR: Error on opening s1.txt\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("-w");
    ToolRun result = run(args);
    EXPECT_EQ(result.status, 1) << c.err;
    EXPECT_EQ(result.err, c.err);
    // No part of a report may come out before all inputs have been read and found to match.
    EXPECT_EQ(result.out, "");
  }
}

// With -d only regular files (after links) are read; anything else is refused before it
// is opened, so a FIFO cannot block the run.
TEST_F(DriverTest, DirectoryEntriesThatAreNotRegularFilesAreRefused) {
  struct Case {
    std::string entry;
    // Creates the entry at the path it is given; an entry of each kind needs a different system
    // call.
    std::function<void(const std::string&)> make;
    std::string detail;
  };
  // Links are followed before the kind is judged: the one to /dev/null leads to a device and is
  // refused as such, not as a link.
  const Case cases[] = {
      {"fifo", [](const std::string& path) { mkfifo(path.c_str(), 0600); }, "not a regular file"},
      {"sub", [](const std::string& path) { mkdir(path.c_str(), 0700); }, "is a directory"},
      {"link", [](const std::string& path) { symlink("gone", path.c_str()); },
       "is a symbolic link to nothing"},
      {"null", [](const std::string& path) { symlink("/dev/null", path.c_str()); },
       "not a regular file"},
  };
  for (const Case& c : cases) {
    // A new directory for each row keeps the entries of earlier rows out of the listing that is
    // compared below.
    const std::string cand = makeTempDir();
    writeFile(cand + "/a.txt", "the cat sat\na b c d\nZürich is nice\n");
    c.make(cand + "/" + c.entry);
    // The references directory is not created in this test. The message about the candidate shows
    // that the candidates are read first and that the run stops there.
    ToolRun result = run({"-d", "-c", cand, "-r", dir + "/refs", "-w"});
    EXPECT_EQ(result.status, 1) << c.entry;
    // Each entry's name goes to standard error before the entry is opened, so the refused one is
    // listed too. The names of the rows all sort after a.txt.
    EXPECT_EQ(result.err, "a.txt\n" + c.entry +
                              "\nERROR: Could not open candidate translation file '" + cand + "/" +
                              c.entry + "'\n  " + c.detail + "\n");
    EXPECT_EQ(result.out, "");
  }
}

// The report file is created before anything is written to it, so naming an input would
// destroy that input; the refusal comes before anything is read.
TEST_F(DriverTest, OutputFileThatIsAnInputIsRefused) {
  const std::string original = readFile(dir + "/s1.txt");
  symlink("s1.txt", (dir + "/alias.txt").c_str());
  mkdir((dir + "/refs").c_str(), 0700);
  writeFile(dir + "/refs/r.txt", "x\n");
  // The same file under its own name, through a symbolic link, with a leading "./" and as an entry
  // of an input directory. Comparing the names as text would find only the first.
  const std::vector<std::vector<std::string>> commandLines = {
      {"-c", "s1.txt", "-r", "ref.txt", "-o", "s1.txt"},
      {"-c", "s1.txt", "-r", "ref.txt", "-o", "alias.txt"},
      {"-c", "s1.txt", "-r", "ref2.txt", "ref.txt", "-o", "./ref.txt"},
      {"-d", "-c", "refs", "-r", "refs", "-o", "refs/r.txt"},
  };
  // A copy, since the metric is appended to it. The output name has to be taken before that, while
  // it is still the last word.
  for (std::vector<std::string> args : commandLines) {
    const std::string output = args.back();
    args.push_back("-w");
    ToolRun result = run(args);
    EXPECT_EQ(result.status, 1) << output;
    EXPECT_EQ(result.err, "ERROR: Output file '" + output + "' is also an input file\n");
    EXPECT_EQ(result.out, "");
  }
  // Standard input read from the report file.
  ToolRun fromInput = runProgram(
      "/bin/sh", {"-c", "exec \"$0\" -c - -r ref.txt -w -o s1.txt <s1.txt", QUORVAN_BINARY}, dir);
  // Here the command line does not name s1.txt as an input at all; the shell has opened it as
  // standard input. Only a comparison of the open file with the output can find the match.
  EXPECT_EQ(fromInput.status, 1);
  EXPECT_EQ(fromInput.err, "ERROR: Output file 's1.txt' is also an input file\n");
  // Checked after all the runs: an output file opened for writing in any of them would have been
  // emptied.
  EXPECT_EQ(readFile(dir + "/s1.txt"), original);
  EXPECT_EQ(readFile(dir + "/refs/r.txt"), "x\n");
}

// Standard output is run through a shell only to redirect or close it.
ToolRun runWithStandardOutput(const std::string& redirection, const std::vector<std::string>& args,
                              const std::string& dir) {
  // The program and its arguments are passed as $0 and "$@", so they need no quoting. The
  // redirection is pasted into the command and must be valid shell text. Through exec the program
  // takes the shell's place, and the status seen is its own.
  std::vector<std::string> shellArgs = {"-c", "exec \"$0\" \"$@\" " + redirection, QUORVAN_BINARY};
  shellArgs.insert(shellArgs.end(), args.begin(), args.end());
  return runProgram("/bin/sh", shellArgs, dir);
}

TEST_F(DriverTest, ReportThatCannotBeWrittenToStandardOutputFails) {
  // Writing to /dev/full fails as on a full disk, and ">&-" starts the program with standard
  // output closed. Both must turn an otherwise good run into status 1.
  for (const char* redirection : {">/dev/full", ">&-"}) {
    ToolRun result =
        runWithStandardOutput(redirection, {"-c", "s1.txt", "-r", "ref.txt", "-w"}, dir);
    EXPECT_EQ(result.status, 1) << redirection;
    EXPECT_EQ(result.err, "ERROR: on writing results to standard output\n") << redirection;
  }
  // The counterpart: the same command with a file that can be written succeeds, so the failures
  // above come from the output and not from the way it is run.
  ToolRun written =
      runWithStandardOutput(">report.txt", {"-c", "s1.txt", "-r", "ref.txt", "-w"}, dir);
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_NE(readFile(dir + "/report.txt").find("s1.txt:\t       WER:\t0.1\n"), std::string::npos);
}

// A newline in a file name would otherwise start a line of its own in the report.
TEST_F(DriverTest, ControlCharactersInNamesAreEscaped) {
  writeFile(dir + "/a\nb\tc\x01.txt", "the cat sat\na b c d\nZürich is nice\n");
  ToolRun result = run({"-c", "a\nb\tc\x01.txt", "s1.txt", "-r", "ref.txt", "-w", "-v"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string report = withoutTimestamp(result.out);
  // A tab and a line end have short escapes, other control characters the hexadecimal one. The
  // command line shown in the head is escaped as well as the names in the tables.
  EXPECT_NE(report.find("\nParameters: -c a\\nb\\tc\\x01.txt s1.txt -r ref.txt -w -v \n"),
            std::string::npos)
      << report;
  // The padding counts the escaped name, 15 characters, not the 10 of the real one, so s1.txt gets
  // nine spaces.
  EXPECT_NE(report.find("\na\\nb\\tc\\x01.txt:\t       WER:\t0.1\n"
                        "         s1.txt:\t       WER:\t0.1\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("\na\\nb\\tc\\x01.txt:\t3:\t       WER:\t0\n"), std::string::npos)
      << report;
}

#ifndef __SANITIZE_ADDRESS__
// Under an address-space limit (the sanitizer needs more address space than any limit
// that would show this).
ToolRun runWithMemoryLimit(const std::string& limit, const std::vector<std::string>& args,
                           const std::string& dir) {
  // The limit is in bytes of address space. The "--" ends prlimit's own options, so that the -c of
  // the program is not read by prlimit.
  std::vector<std::string> limited = {"--as=" + limit, "--", QUORVAN_BINARY};
  limited.insert(limited.end(), args.begin(), args.end());
  return runProgram("/usr/bin/prlimit", limited, dir);
}

TEST_F(DriverTest, OutOfMemoryIsAnErrorWithoutAReport) {
  // A single word of 62914560 bytes. An eighth of the limit would be 25000000, yet the expected
  // message is not the one about a bound: a regular file's size is known, and it may use the
  // memory until there is none left.
  writeFile(dir + "/big.txt", std::string(60 << 20, 'a'));
  ToolRun result = runWithMemoryLimit("200000000", {"-c", "big.txt", "-r", "ref.txt", "-w"}, dir);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "ERROR: out of memory\n");
  EXPECT_EQ(result.out, "");
}

// A reader that never ends is cut off at an eighth of the memory the process may use.
TEST_F(DriverTest, InputOfUnknownSizeIsBounded) {
  ToolRun result =
      runWithMemoryLimit("1073741824", {"-c", "/dev/zero", "-r", "ref.txt", "-w"}, dir);
  EXPECT_EQ(result.status, 1);
  // The limit of 1073741824 bytes divided by 8 gives the 134217728 in the message.
  EXPECT_EQ(result.err,
            "ERROR: Could not open candidate translation file '/dev/zero'\n"
            "  longer than 134217728 bytes, the bound for an input of unknown size (an eighth of "
            "the memory)\n");
  EXPECT_EQ(result.out, "");
}

// Short lines cost more than their bytes: the bound counts segments too, so a stream of
// one-letter lines ends with the message long before it fills the memory.
TEST_F(DriverTest, InputOfUnknownSizeIsBoundedBySegmentsToo) {
  std::string lines;
  // These are only 2400000 bytes, far below the bound in bytes. At 128 + 2 bytes a line they count
  // as 156000000, above 134217728; the bound is crossed after about 1032000 lines. Fewer than that
  // would make this test pass the input.
  for (int i = 0; i < 1200000; ++i) lines += "a\n";
  std::vector<std::string> limited = {"--as=1073741824", "--", QUORVAN_BINARY, "-c", "-", "-r",
                                      "ref.txt",         "-b"};
  ToolRun result = runProgram("/usr/bin/prlimit", limited, dir, {}, &lines);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(
      result.err.rfind("ERROR: Could not open candidate translation file '-'\n  more than ", 0), 0u)
      << result.err;
  // Only the words around the number of segments are compared, so the exact count is left open.
  EXPECT_NE(result.err.find(" segments, the bound for an input of unknown size (an eighth of the "
                            "memory, at 128 bytes a segment and its bytes)\n"),
            std::string::npos)
      << result.err;
}
#endif

// An input of unknown size that fits is read whole.
TEST_F(DriverTest, PipeInputIsRead) {
  ToolRun result = runProgram(
      "/bin/sh", {"-c", "cat s1.txt | \"$0\" -c /dev/stdin -r ref.txt -w", QUORVAN_BINARY}, dir);
  ASSERT_EQ(result.status, 0) << result.err;
  // Although it is standard input, the path is treated as a file name like others and is shown as
  // it was given.
  EXPECT_NE(result.out.find("/dev/stdin:\t       WER:\t0.1\n"), std::string::npos);
}

TEST_F(DriverTest, DirectoryIsOneDocumentInSortedOrder) {
  mkdir((dir + "/cand").c_str(), 0700);
  mkdir((dir + "/refs").c_str(), 0700);
  // Written in the reverse of the sorted order, so that an unsorted listing has a chance to show.
  // The files pair up by position, not by name: the references are called 1.txt and 2.txt.
  writeFile(dir + "/cand/b.txt", "Zürich is nice\n");
  writeFile(dir + "/cand/a.txt", "the cat sat\na b c d\n");
  writeFile(dir + "/refs/2.txt", "Zürich is nice\n");
  writeFile(dir + "/refs/1.txt", "the cat sat\na b c e\n");
  ToolRun result = run({"-d", "-c", "cand", "-r", "refs", "-w", "-v"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "a.txt\nb.txt\n1.txt\n2.txt\n");
  EXPECT_NE(result.out.find("\ncand:\t       WER:\t0.1\n"), std::string::npos);
  // The third segment is the only line of b.txt: numbering runs on over the files of a directory,
  // and the directory's name is the system's name.
  EXPECT_NE(result.out.find("\ncand:\t3:\t       WER:\t0\n"), std::string::npos);
}

TEST_F(DriverTest, DirectoryFileWithOtherTranslationCountIsDropped) {
  mkdir((dir + "/cand").c_str(), 0700);
  mkdir((dir + "/refs").c_str(), 0700);
  // This file holds two translations and the next one only one. The first file sets the number
  // that the others must have.
  writeFile(dir + "/cand/a.sgm",
            "<tstset><doc sysid=\"X\"><seg>a b</seg></doc><doc sysid=\"Y\"><seg>a c</seg></doc>"
            "</tstset>");
  writeFile(dir + "/cand/b.sgm", "<tstset><doc sysid=\"Z\"><seg>a b</seg></doc></tstset>");
  writeFile(dir + "/refs/r.sgm", "<refset><doc sysid=\"R\"><seg>a b</seg></doc></refset>");
  ToolRun result = run({"-d", "-M", "-c", "cand", "-r", "refs", "-w"});
  ASSERT_EQ(result.status, 0) << result.err;
  // The message begins with ERROR, but the run goes on without b.sgm and ends with status 0. It
  // follows the name of the file it is about.
  EXPECT_EQ(result.err,
            "a.sgm\nb.sgm\nERROR: Files do not contain the same number of translations\nr.sgm\n");
  // The system names come from the sysid attributes, in lower case. X equals the reference; Y has
  // one wrong word of two, 0.5.
  EXPECT_NE(result.out.find("\nx:\t       WER:\t0\ny:\t       WER:\t0.5\n\n"), std::string::npos);
}

// Tree nodes of a directory's files continue one document, as the plain words do.
TEST_F(DriverTest, DirectoryOfTreeLayerFilesIsOneSystem) {
  mkdir((dir + "/cand").c_str(), 0700);
  mkdir((dir + "/refs").c_str(), 0700);
  const std::string first = "#layer SEnglishT\nCat\t1\tn.denot\tACT\t2\tn:subj\n";
  const std::string second = "#layer SEnglishT\nbark\t1\tv\tPRED\t0\tv:fin\n";
  writeFile(dir + "/cand/1.ldr", first);
  writeFile(dir + "/cand/2.ldr", second);
  writeFile(dir + "/refs/1.ldr", first);
  writeFile(dir + "/refs/2.ldr", "#layer SEnglishT\nsleep\t1\tv\tPRED\t0\tv:fin\n");
  // The environment variable is given to this run alone and points into the source tree.
  ToolRun result = runTool({"-d", "-LDR", "SEnglishT", "-c", "cand", "-r", "refs", "-void", "-v"},
                           dir, {"LDR_ROOT=" QUORVAN_SOURCE_DIR});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "1.ldr\n2.ldr\n1.ldr\n2.ldr\n");
  std::string report = withoutTimestamp(result.out);
  EXPECT_NE(report.find("\ncand:\t      Void:\t0.3333\n\n"), std::string::npos) << report;
  // The node of the second file is found as segment 2. Had the second file replaced the first or
  // started a system of its own, there would be no such line.
  EXPECT_NE(report.find("\ncand:\t2:\t      Void:\t0\n"), std::string::npos) << report;
}

}  // namespace

}  // namespace quorvan
