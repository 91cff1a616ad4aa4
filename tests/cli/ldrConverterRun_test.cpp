/*
 * Runs the LDR converter script and the whole program as child processes and compares exit status,
 * standard error and output with literal expectations. The LDRConverter tests call the script
 * directly, mostly through `convert`, which gives each input its own directory. The LDRRun tests
 * work on copies of the fixture files and let the program find the script through `LDR_ROOT`, so
 * they also cover how converter failures become program errors. The last test installs the build
 * into a temporary prefix and scores with the installed program.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "input/ldrInputParser.h"
#include "support/runTool.h"
#include "text/wordStorage.h"

namespace quorvan {

namespace {

// The path is the parser's own constant appended to the source root, so these tests start the same
// script that the program starts when `LDR_ROOT` names that root.
const std::string CONVERTER = std::string(QUORVAN_SOURCE_DIR) + LDRInputParser::CONVERTER;
const std::string FIXTURES = std::string(QUORVAN_SOURCE_DIR) + "/tests/input/fixtures";

// Runs the converter on `content` written to a file of the given name; the output it
// wrote is left in `converted`.
ToolRun convert(const std::string& layer, const std::string& content, std::string& converted,
                const std::string& name = "in.ldr") {
  std::string dir = makeTempDir();
  writeFile(dir + "/" + name, content);
  ToolRun run = runProgram(CONVERTER, {"-t", dir + "/out", "-l", layer, dir + "/" + name});
  converted = readFile(dir + "/out");
  return run;
}

// Status 0 means records were written, 2 an empty, blank or absent input, 1 a layer that is
// unsupported or has no section in the file, and 3 a malformed line, a reserved marker in a field
// or bad usage.
TEST(LDRConverter, ExitStatuses) {
  struct Case {
    const char* layer;
    const char* content;
    int status;
    // An empty string is found in any text, so for cases without a message the search passes
    // trivially; the check below that standard error is empty does the work for them.
    const char* error;
  };
  const Case cases[] = {
      {"SEnglishA", "#layer SEnglishA\n1\tw\tl\tX\n", 0, ""},
      {"SEnglishA", "", 2, ""},
      {"SEnglishA", "\n \t\n", 2, ""},
      {"SEnglishA", "#layer SEnglishT\na\t1\ts\tf\tp\tm\n", 1, ""},
      {"SEnglishA", "#layer SEnglishAX\n1\tw\tl\tX\n", 1, ""},
      {"SEnglisha", "#layer SEnglisha\n1\tw\tl\tX\n", 1, ""},
      {"", "#layer SEnglishA\n1\tw\tl\tX\n", 1, ""},
      {"SEnglishA", "#layer SEnglishA\n1\tw\tl\n", 3, "in.ldr line 2: a word line needs"},
      {"SEnglishT", "#layer SEnglishT\na\t1\ts\tf\tp\n", 3, "in.ldr line 2: a node line needs"},
      {"SEnglishM", "#layer SEnglishM\n1\t#####\tl\tX\n", 3, "'#####' cannot be written"},
      {"SEnglishT", "#layer SEnglishT\na\t1\ts\tf\tp\tm\t###EOL###\n", 3, "cannot be written"},
      {"SEnglishT",
       "#layer SEnglishT\na\t1\tn\tACT\t0\tn:1\n#layer Other\nx\n#layer SEnglishT\na\t1\n", 3,
       "in.ldr line 6: a node line needs"},
      {"SEnglishA", "#layer SEnglishA\n1\tw\tl\tX\n1\tw\t#####\tX\n", 3,
       "in.ldr line 3: '#####' cannot be written"},
  };
  for (const Case& c : cases) {
    std::string converted;
    ToolRun run = convert(c.layer, c.content, converted);
    EXPECT_EQ(run.status, c.status) << c.content;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    if (c.status != 3) {
      EXPECT_EQ(run.err, "") << c.content;
    }
  }
  EXPECT_EQ(runProgram(CONVERTER, {"-t", makeTempDir() + "/out", "-l", "SEnglishA",
                                   makeTempDir() + "/missing.ldr"})
                .status,
            2);
  // Without a layer or an input file the call itself is wrong, which gives 3, unlike the empty
  // layer name above, which gives 1.
  EXPECT_EQ(runProgram(CONVERTER, {"-t", "out"}).status, 3);
}

TEST(LDRConverter, WritesTheRecordsOfEachLevel) {
  // Mixes what a reader of this input must tolerate: a byte order mark, CRLF endings, comments, a
  // range line "2-3", an empty node "3.1" and a foreign section. The range and the empty node
  // yield no record, and " 100 000 " loses its outer spaces and becomes "100_000".
  const std::string conllu =
      "\xEF\xBB\xBF# a file comment before any section\r\n"
      "#layer SEnglishA\r\n"
      "\r\n"
      "# sent_id = 1\r\n"
      "1\tThe\tthe\tDET\tDT\r\n"
      "2-3\tcannot\t_\t_\t_\r\n"
      "2\tcan\tcan\tAUX\tMD\r\n"
      "3\tnot\tnot\tPART\tRB\r\n"
      "3.1\tgo\tgo\tVERB\tVB\r\n"
      "4\t100 000\t 100 000 \tNUM\tCD\r\n"
      "\r\n\r\n\r\n"
      "# text =\r\n"
      "\r\n"
      "#layer SEnglishT\r\n"
      "x\t1\ts\tf\tp\tm\r\n"
      "#layer SEnglishA\r\n"
      "1\tlast\tlast\tADJ\r\n"
      "\r\n\r\n";
  struct Case {
    const char* layer;
    std::string content;
    const char* converted;
  };
  // The A layer yields form, lemma, number and tag, the M layer form and lemma, and the T layer a
  // node line closed by "###EOL###". "#####" separates sentences, and blank lines at the end yield
  // none. In a T node an empty sixth field becomes "_", while empty fields after it are dropped.
  // "#PersPron" is a node there, not a comment. In the M case with three words, two blank lines
  // followed by a repeated header give a single separator between "b" and "c".
  const Case cases[] = {
      {"SEnglishA", conllu,
       "The the 1 DET\ncan can 2 AUX\nnot not 3 PART\n100_000 100_000 4 NUM\n#####\n#####\n"
       "#####\n#####\nlast last 1 ADJ\n###EOF###\n"},
      {"SEnglishM", "#layer SEnglishM\n1\tDogs\tdog\tNOUN\n\n1\tbark\tbark\tVERB\n",
       "Dogs dog\n#####\nbark bark\n###EOF###\n"},
      {"SEnglishT",
       "#layer SEnglishT\n"
       "#PersPron\t1\tn.pron.def.pers\tACT\t2\tn:subj\n"
       "go home\t2\tv\tPRED\t0\t\tdog|#|n.denot|#|PAT|#|n:4\t\ta|#||#||#|\t\n",
       "#PersPron 1 n.pron.def.pers ACT 2 n:subj ###EOL###\n"
       "go_home 2 v PRED 0 _ dog|#|n.denot|#|PAT|#|n:4 a|#||#||#| ###EOL###\n###EOF###\n"},
      {"SEnglishT", "#layer SEnglishT\n\n\n", "###EOF###\n"},
      // Ordinary lines and lines that need a closer look, mixed, in several sections.
      {"SEnglishA",
       "#layer SEnglishA\n1\t#x\t#x\tSYM\n2\tNew York\tNew York\tPROPN\t_\n3-4\tdon't\t_\t_\n"
       "3\tdo\tdo\tAUX\r\n4\tn't\tnot\tPART\t_\t_\r\n#layer SEnglishA B\n\t \n\n#layer Other\n"
       "1\tno\tno\tX\n#layer SEnglishA\n\n1\tlast\tlast\tADJ",
       "#x #x 1 SYM\nNew_York New_York 2 PROPN\ndo do 3 AUX\nn't not 4 PART\n#####\n"
       "last last 1 ADJ\n###EOF###\n"},
      {"SEnglishM",
       "#layer SEnglishM\n1\ta\tA\tX\n\t\n \t\n1\tb\tB\tX\n\n\n#layer SEnglishM\n1\tc\tC\tX\t###\n",
       "a A\n#####\n#####\nb B\n#####\nc C\n###EOF###\n"},
      {"SEnglishT",
       "#layer SEnglishT\na###b\t1\tn\tACT\t0\tn:1\t\t\tx|#|y|#|z|#|w\t\n#layer Other\nx\n"
       "#layer SEnglishT\n\t\n#PersPron\t2\tn\tACT\t0\tn:1\n",
       "a###b 1 n ACT 0 n:1 x|#|y|#|z|#|w ###EOL###\n#####\n#PersPron 2 n ACT 0 n:1 ###EOL###\n"
       "###EOF###\n"},
      {"SEnglishT", "#layer SEnglishT\n#layer SEnglishT\n \n", "###EOF###\n"},
  };
  for (const Case& c : cases) {
    std::string converted;
    EXPECT_EQ(convert(c.layer, c.content, converted).status, 0) << c.content;
    EXPECT_EQ(converted, c.converted) << c.content;
  }
}

TEST(LDRConverter, ReadsGzippedFilesAndWritesStandardOutputWithoutT) {
  std::string dir = makeTempDir();
  std::string plain = dir + "/sys.ldr";
  writeFile(plain, readFile(FIXTURES + "/sys.ldr"));
  // The archive is made with Perl's own module, so no gzip program is needed. An assertion stops
  // the test here, since the comparison below means nothing without the archive.
  ASSERT_EQ(
      runProgram("/usr/bin/env", {"perl", "-MIO::Compress::Gzip=gzip", "-e",
                                  "gzip($ARGV[0] => $ARGV[1]) or exit 1", plain, plain + ".gz"})
          .status,
      0);
  // With no `-t` the records go to standard output. The plain run is held to literal text and the
  // gzipped run to the plain one.
  ToolRun direct = runProgram(CONVERTER, {"-l", "SEnglishT", plain});
  ToolRun gzipped = runProgram(CONVERTER, {"-l", "SEnglishT", plain + ".gz"});
  EXPECT_EQ(direct.status, 0);
  EXPECT_EQ(gzipped.status, 0);
  EXPECT_EQ(direct.out,
            "Cat 1 n.denot ACT 2 n:subj ###EOL###\n"
            "sleep 2 v PRED 0 v:fin Cat|#|n.denot|#|ACT|#|n:subj ###EOL###\n#####\n"
            "dog 1 n.denot ACT 2 n:subj ###EOL###\n"
            "bark 2 v PRED 0 v:fin dog|#|n.denot|#|ACT|#|n:subj ###EOL###\n###EOF###\n");
  EXPECT_EQ(gzipped.out, direct.out);
}

// Each test gets its own copies of the fixtures, so it may add, rename or move files without
// touching the source tree, and commands can use bare file names.
class LDRRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = makeTempDir();
    for (const char* name : {"sys.ldr", "ref.ldr"}) {
      writeFile(dir + "/" + name, readFile(FIXTURES + "/" + name));
    }
  }
  // The root reaches the program only through the environment, so a test can point it at a
  // directory that has no converter.
  ToolRun run(const std::vector<std::string>& args, const std::string& root = QUORVAN_SOURCE_DIR) {
    return runTool(args, dir, {"LDR_ROOT=" + root});
  }
  std::string dir;
};

TEST_F(LDRRun, PlainWordMetricsScoreLemmasAndTLemmas) {
  struct Case {
    std::vector<std::string> options;
    const char* lines;
  };
  // The verbose case shows that the total pools words instead of averaging segments: 0.3333 and 0
  // would average 0.1667, while 0.2 fits one error in five words, three of them in the first
  // segment.
  const Case cases[] = {
      {{"-LDR", "SEnglishT"}, "    sys:\t       WER:\t0.25\n"},
      {{"-LDR", "SEnglishT", "-s"}, "    sys:\t       WER:\t0.5\n"},
      {{"--lindral-input", "SEnglishA", "-v"},
       "    sys:\t       WER:\t0.2\n\n    sys:\t1:\t       WER:\t0.3333\n\n"
       "    sys:\t2:\t       WER:\t0\n\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"-c", "sys.ldr", "-r", "ref.ldr", "-w"});
    ToolRun result = run(args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_NE(result.out.find(std::string("Total score:\n\n") + c.lines), std::string::npos)
        << result.out;
  }
}

// A named file that is not a tree-layer file, or one that gives nothing, ends the run;
// in a directory, entries without ".ldr" are left aside as before.
TEST_F(LDRRun, NamedFilesThatGiveNothingEndTheRun) {
  writeFile(dir + "/notes.txt", "not a tree-layer file\n");
  writeFile(dir + "/other.ldr", "#layer SEnglishA\n1\tw\tw\tX\n");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // "other.ldr" is well formed but holds only an A section, so asking for SEnglishT makes the
  // converter refuse it, and the program adds its own line naming the file.
  const Case cases[] = {
      {{"-c", "notes.txt", "sys.ldr", "-r", "ref.ldr"},
       "ERROR: Candidate translation file 'notes.txt' is not a tree-layer file (.ldr) for -LDR\n"},
      {{"-c", "sys.ldr", "-r", "ref.ldr", "notes.txt"},
       "ERROR: Reference translation file 'notes.txt' is not a tree-layer file (.ldr) for -LDR\n"},
      {{"-c", "other.ldr", "sys.ldr", "-r", "ref.ldr"},
       "ERROR: ldr layer 'SEnglishT' is not supported in ldr_to_quorvan.pl script\n"
       "ERROR: Candidate translation file 'other.ldr' does not have required syntax\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-LDR", "SEnglishT"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back("-w");
    ToolRun result = run(args);
    EXPECT_EQ(result.status, 1) << c.err;
    EXPECT_EQ(result.err, c.err);
    // Not even a partial report is printed, although "sys.ldr" in the same command is valid.
    EXPECT_EQ(result.out, "");
  }

  std::filesystem::create_directory(dir + "/systems");
  std::filesystem::rename(dir + "/notes.txt", dir + "/systems/a-notes.txt");
  std::filesystem::rename(dir + "/sys.ldr", dir + "/systems/b.ldr");
  std::filesystem::create_directory(dir + "/refs");
  std::filesystem::rename(dir + "/ref.ldr", dir + "/refs/ref.ldr");
  // The directory scores 0.25, as "sys.ldr" does alone, so the text file beside it adds nothing.
  // The report is labelled with the directory's name.
  ToolRun result = run({"-d", "-LDR", "SEnglishT", "-c", "systems", "-r", "refs", "-w"});
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("Total score:\n\nsystems:\t       WER:\t0.25\n\n"), std::string::npos)
      << result.out;
}

TEST_F(LDRRun, RefusalsEndTheRun) {
  writeFile(dir + "/empty.ldr", "");
  struct Case {
    std::vector<std::string> args;
    std::string root;
    std::string err;
  };
  // In the first case `-LDR` is followed by another option and so falls back to the layer TCzechA,
  // which the fixtures lack. In the last, the root is the test directory, which holds no
  // converter, so the error comes from starting the script and not from its exit status.
  const Case cases[] = {
      {{"-LDR", "-c", "sys.ldr", "-r", "ref.ldr", "-w"},
       QUORVAN_SOURCE_DIR,
       "ERROR: ldr layer 'TCzechA' is not supported in ldr_to_quorvan.pl script\n"
       "ERROR: Candidate translation file 'sys.ldr' does not have required syntax\n"},
      {{"-LDR", "SEnglishT", "-c", "empty.ldr", "-r", "ref.ldr", "-w"},
       QUORVAN_SOURCE_DIR,
       "ERROR: Candidate translation file 'empty.ldr' is empty/missing\n"},
      {{"-LDR", "SEnglishT", "-c", "sys.ldr", "-r", "ref.ldr", "-w"},
       dir,
       "ERROR: converter '" + dir + LDRInputParser::CONVERTER +
           "' failed on 'sys.ldr': could not be started (No such file or directory)\n"},
  };
  for (const Case& c : cases) {
    ToolRun result = run(c.args, c.root);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "");
  }
}

TEST_F(LDRRun, InstalledConverterServesAnInstalledProgram) {
  std::string prefix = makeTempDir();
  ToolRun install = runProgram(QUORVAN_CMAKE, {"--install", QUORVAN_BUILD_DIR, "--prefix", prefix});
  ASSERT_EQ(install.status, 0) << install.err;
  // The program starts the converter as an executable, so the install step has to keep its execute
  // permission.
  EXPECT_EQ(access((prefix + "/libexec/quorvan/ldr_to_quorvan.pl").c_str(), X_OK), 0);
  // With LDR_ROOT naming the prefix, and without it: the installed program finds the
  // converter relative to itself.
  for (const std::string& root : {prefix, std::string()}) {
    // The second pass sets `LDR_ROOT` to an empty string rather than removing it, so an empty
    // value has to count as no root.
    ToolRun result = runProgram(prefix + "/bin/quorvan",
                                {"-LDR", "SEnglishT", "-c", "sys.ldr", "-r", "ref.ldr", "-w"}, dir,
                                {"LDR_ROOT=" + root});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("    sys:\t       WER:\t0.25\n"), std::string::npos) << result.out;
  }
}

}  // namespace

}  // namespace quorvan
