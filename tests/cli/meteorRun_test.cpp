/*
 * Runs the program with the Meteor metric from a private prefix, so that each test decides which
 * synonym dictionary it can find. The fixture copies the binary and writes two short tagged files,
 * and the tests then place a dictionary under "include", under "share" or nowhere. Expected scores
 * are computed from match and chunk counts, which change with the synonym pair "feline" and "cat".
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "support/runTool.h"
#include "util/support.h"

namespace quorvan {

namespace {

// The refused metric was the only one asked for, so a second error follows and the run ends with
// status 1.
TEST(MeteorCommandLine, RejectedParameterOnTheCommandLine) {
  std::string dir = makeTempDir();
  writeFile(dir + "/c.txt", "a b\n");
  ToolRun refused = runTool({"-c", "c.txt", "-r", "c.txt", "-m", "strict"}, dir);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "ERROR: Bad usage of -m parameter (metric will not be computed)\n"
            "  valid values: orig\n"
            "ERROR: No metrics were specified\n");
}

// The program copied into a fresh prefix, so that it finds the prefix's dictionary.
class MeteorRun : public testing::Test {
 protected:
  void SetUp() override {
    prefix = makeTempDir();
    std::filesystem::create_directories(prefix + "/bin");
    std::filesystem::create_directories(prefix + "/include/quorvan");
    std::filesystem::copy_file(QUORVAN_BINARY, prefix + "/bin/quorvan");
    // This replaces the copied mode with read, write and execute for the owner alone.
    std::filesystem::permissions(prefix + "/bin/quorvan", std::filesystem::perms::owner_all);
    // Each pair tests one kind of match against the reference below: "slept" and "sleeps" share a
    // lemma, "Dogs" agrees in form though its lemmas differ, and "feline" needs the dictionary to
    // meet "cat".
    writeFile(prefix + "/sys.ldr",
              "#layer SEnglishA\n1\tThe\tthe\tDET\n2\tfeline\tfeline\tNOUN\n"
              "3\tslept\tsleep\tVERB\n\n1\tDogs\tdogs\tNOUN\n2\tbark\tbark\tVERB\n");
    writeFile(prefix + "/ref.ldr",
              "#layer SEnglishA\n1\tThe\tthe\tDET\n2\tcat\tcat\tNOUN\n"
              "3\tsleeps\tsleep\tVERB\n\n1\tDogs\tdog\tNOUN\n2\tbark\tbark\tVERB\n");
  }

  // The prefix holds no converter, so `LDR_ROOT` points to the source tree while the dictionary is
  // still looked up beside the copied binary.
  ToolRun run(const std::vector<std::string>& args) {
    return runProgram(prefix + "/bin/quorvan", args, prefix,
                      {std::string("LDR_ROOT=") + QUORVAN_SOURCE_DIR});
  }

  std::string prefix;
};

TEST_F(MeteorRun, TreeLayerInputWithTheInstalledDictionary) {
  writeFile(prefix + "/include/quorvan/wncze.xml",
            "<SYNSET><LITERAL>cat<SENSE>1</SENSE></LITERAL>"
            "<LITERAL>feline<SENSE>1</SENSE></LITERAL></SYNSET>");
  ToolRun result =
      run({"-LDR", "SEnglishA", "-c", "sys.ldr", "-r", "ref.ldr", "-m", "-m", "orig", "-v"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  // Forms, lemmas and synonyms align every word of both segments: 5 matches in 2 chunks.
  std::string report = withoutTimestamp(result.out);
  // Precision and recall are both 1, so only the chunk penalty remains, with 2 chunks / 5 matches
  // = 0.4.
  EXPECT_NE(report.find("sys:\t    Meteor:\t" +
                        formatNumber(1 - 0.28 * std::pow(0.4, 0.83), 4, true) + "\n"),
            std::string::npos)
      << report;
  // The orig variant uses another penalty: 1 - 0.5 * 0.4^3 = 0.968.
  EXPECT_NE(report.find("sys:\tMeteor_orig:\t0.968\n"), std::string::npos) << report;
  // A segment matched completely in one chunk gets no penalty; otherwise the orig score of the
  // second segment would be 1 - 0.5 * (1/2)^3 = 0.9375.
  EXPECT_NE(report.find("sys:\t1:\t    Meteor:\t1\n"), std::string::npos) << report;
  EXPECT_NE(report.find("sys:\t2:\tMeteor_orig:\t1\n"), std::string::npos) << report;
}

TEST_F(MeteorRun, TheInstalledDictionaryUnderShareComesFirst) {
  std::filesystem::create_directories(prefix + "/share/quorvan");
  // This dictionary is left empty on purpose: reading it would give an error, so the silent first
  // run shows that the one under "share" was used.
  writeFile(prefix + "/include/quorvan/wncze.xml", "");
  writeFile(prefix + "/share/quorvan/wncze.xml",
            "<SYNSET><LITERAL>cat<SENSE>1</SENSE></LITERAL>"
            "<LITERAL>feline<SENSE>1</SENSE></LITERAL></SYNSET>");
  const std::vector<std::string> args = {"-LDR", "SEnglishA", "-c", "sys.ldr",
                                         "-r",   "ref.ldr",   "-m"};
  ToolRun result = run(args);
  EXPECT_EQ(result.err, "");
  // The synonyms align "feline" with "cat", as with the dictionary of the earlier layout.
  EXPECT_NE(result.out.find("Meteor:\t" + formatNumber(1 - 0.28 * std::pow(0.4, 0.83), 4, true)),
            std::string::npos)
      << result.out;
  // The place found is the one read, also when it fails.
  writeFile(prefix + "/share/quorvan/wncze.xml", "");
  result = run(args);
  EXPECT_EQ(result.err,
            "ERROR: WordNet file '../share/quorvan/wncze.xml' is missing/empty. Meteor will not "
            "use the WordNet module!\n  looked for " +
                prefix + "/share/quorvan/wncze.xml\n");
}

TEST_F(MeteorRun, MissingDictionaryIsReportedByEveryMetric) {
  ToolRun result = run({"-LDR", "SEnglishA", "-c", "sys.ldr", "-r", "ref.ldr", "-m", "-m"});
  EXPECT_EQ(result.status, 0);
  // The classic line, then where the program looked, as a reader can find it.
  const std::string message =
      "ERROR: Failure on opening WordNet file '../include/quorvan/wncze.xml'. Meteor will not "
      "use the WordNet module!\n  looked for " +
      prefix + "/share/quorvan/wncze.xml, then " + prefix + "/include/quorvan/wncze.xml\n";
  // Each `-m` reports the missing dictionary for itself, so the message comes twice, yet the run
  // still succeeds and scores without synonyms.
  EXPECT_EQ(result.err, message + message);
  // "feline" is left unaligned: 4 matches of 5 words in 3 chunks.
  const double fmean = 1 / (0.8 / 0.8 + 0.2 / 0.8);
  // Precision and recall are both 4/5, which makes the weighted mean 1 / (1 + 0.25) = 0.8. The
  // chunks are "The", "slept" and "Dogs bark", so the penalty uses 3/4 = 0.75.
  EXPECT_NE(result.out.find("sys:\t    Meteor:\t" +
                            formatNumber(fmean * (1 - 0.28 * std::pow(0.75, 0.83)), 4, true)),
            std::string::npos)
      << result.out;
}

}  // namespace

}  // namespace quorvan
