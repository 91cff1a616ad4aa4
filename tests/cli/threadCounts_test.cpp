/*
 * Runs the tool on the same arguments with one thread and then with other counts, and compares
 * exit status, report, standard error and bootstrap draws. The suite writes a generated corpus
 * once, in plain, SGML, directory and layered form, into one shared directory that also holds a
 * copy of the program. The tests go through run(), which clears old draws, starts the program and
 * strips the lines that vary between runs. The run with one thread is the measure for the others,
 * so few expected values are written down.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/runTool.h"

namespace quorvan {

// Every output of a run is the same for every number of worker threads: the report, the
// segment lines, the warnings and the bootstrap draws.
namespace {

// A fixed pseudo-random corpus: several systems and references, words from a small
// vocabulary with some capitals and non-ASCII letters, empty and long segments among them.
class Corpus {
 public:
  // Documents are drawn one after the other from one generator, systems first, so a change in a
  // count or in the order of these loops changes the text of the documents that follow. The
  // parameters hide the members of the same name, hence this->.
  Corpus(int systems, int references, int segments) {
    for (int j = 0; j < systems; ++j) this->systems.push_back(document(segments, 0));
    for (int r = 0; r < references; ++r) this->references.push_back(document(segments, 1));
  }
  std::vector<std::vector<std::string>> systems;
  std::vector<std::vector<std::string>> references;

 private:
  // A linear congruential step; unsigned overflow wraps, as the formula needs. The low bits of
  // such a state repeat quickly, so the result is taken from bits 16 to 30 and lies in 0..32767.
  // From 2024 the first call returns 2012.
  unsigned next() {
    state = state * 1103515245u + 12345u;
    return (state >> 16) & 0x7FFF;
  }
  // References draw from a slightly different vocabulary, so that some words never match.
  std::vector<std::string> document(int segments, int offset) {
    static const char* const WORDS[] = {"the",    "The",  "cat", "sat", "on",    "a",      "mat",
                                        "Ölfass", "über", "dog", "and", "ran",   "far",    "away",
                                        ",",      ".",    "it",  "was", "1,000", "Zürich", "x"};
    // One less than the 21 words: offset 0 draws from indexes 0 to 19 and never yields "x", while
    // offset 1 draws from all 21. A word added at the end of the list takes over the role of "x".
    constexpr unsigned VOCABULARY = sizeof WORDS / sizeof WORDS[0] - 1;
    std::vector<std::string> lines;
    for (int i = 0; i < segments; ++i) {
      // Segments 3, 20, 37 and so on are empty, 5, 28, 51 and so on have 40 to 59 words, the
      // others 1 to 14. Where both rules hold, as at 258, the empty one wins. The positions depend
      // on i alone, so an empty hypothesis meets an empty reference.
      const unsigned length = i % 17 == 3 ? 0 : i % 23 == 5 ? 40 + next() % 20 : 1 + next() % 14;
      std::string line;
      for (unsigned k = 0; k < length; ++k) {
        // About one gap in five is two spaces wide, so the splitters below must drop empty pieces.
        if (k > 0) line += next() % 5 == 0 ? "  " : " ";
        line += WORDS[(next() + offset * (i % 3)) % (VOCABULARY + offset)];
      }
      lines.push_back(line);
    }
    return lines;
  }
  unsigned state = 2024;
};

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Tree-layer copy: one node per word, its sempos and functor from the word (some of them
// outside the classification tables), the next word as its only son.
std::string tectogrammatical(const std::vector<std::string>& lines) {
  // The choice rests on the word's length in bytes, and for a node's own functor on its position
  // too. "away" has four bytes and gets "bogus"; "cat" as the third word gives (3 + 2) % 6 = 5 and
  // gets "WRONG".
  static const char* const SEMPOS[] = {"n.denot", "v", "adj.denot", "n.pron.def.pers", "bogus"};
  static const char* const FUNCTORS[] = {"ACT", "PAT", "RSTR", "PRED", "LOC", "WRONG"};
  std::string text = "#layer TTestT\n";
  for (const std::string& line : lines) {
    std::vector<std::string> words;
    for (size_t start = 0; start < line.size();) {
      size_t end = line.find(' ', start);
      if (end == std::string::npos) end = line.size();
      if (end > start) words.push_back(line.substr(start, end - start));
      start = end + 1;
    }
    // An empty segment still gets one node, so that no sentence of the layer is without a row.
    if (words.empty()) words.push_back("#Empty");
    for (size_t k = 0; k < words.size(); ++k) {
      const std::string& word = words[k];
      // The fields start with the word, its number from 1, sempos, functor and the number of its
      // parent. The parent is the word before, so k is that number, and the first word, the root,
      // gets 0.
      text += word + "\t" + std::to_string(k + 1) + "\t" + SEMPOS[word.size() % 5] + "\t" +
              FUNCTORS[(word.size() + k) % 6] + "\t" + std::to_string(k) + "\tn:1";
      if (k + 1 < words.size()) {
        const std::string& son = words[k + 1];
        text += "\t" + son + "|#|" + SEMPOS[son.size() % 5] + "|#|" + FUNCTORS[son.size() % 6] +
                "|#|n:1";
      }
      text += "\n";
    }
    text += "\n";
  }
  return text;
}

// Analytical copy for METEOR: the lemma is the form cut after four letters.
std::string analytical(const std::vector<std::string>& lines) {
  std::string text = "#layer TestA\n";
  for (const std::string& line : lines) {
    int position = 0;
    for (size_t start = 0; start < line.size();) {
      size_t end = line.find(' ', start);
      if (end == std::string::npos) end = line.size();
      if (end > start) {
        const std::string word = line.substr(start, end - start);
        // substr counts bytes, not letters: "away" stays whole, "1,000" becomes "1,00", and in
        // UTF-8 "über" becomes "übe".
        text += std::to_string(++position) + "\t" + word + "\t" + word.substr(0, 4) + "\tX\n";
      }
      start = end + 1;
    }
    text += "\n";
  }
  return text;
}

// Writes one doc element for each system or reference, numbered s0, s1 and so on. The text goes in
// unescaped, which works as long as no word contains < or &.
std::string sgml(const std::string& set, const std::vector<std::vector<std::string>>& docs) {
  std::string text = "<" + set + " setid=\"t\">\n";
  for (size_t d = 0; d < docs.size(); ++d) {
    text += "<doc sysid=\"s" + std::to_string(d) + "\">\n";
    for (const std::string& line : docs[d]) text += "<seg>" + line + "</seg>\n";
    text += "</doc>\n";
  }
  return text + "</" + set + ">\n";
}

// What names the thread count or the clock: the text report's lines before the totals,
// and the JSON report's command line, date and seconds.
std::string withoutRunLines(const std::string& report) {
  const size_t totals = report.find("Total score:");
  if (totals != std::string::npos) return report.substr(totals);
  std::string kept;
  for (size_t start = 0; start < report.size();) {
    size_t end = report.find('\n', start);
    end = end == std::string::npos ? report.size() : end + 1;
    const std::string line = report.substr(start, end - start);
    const size_t key = line.find_first_not_of(' ');
    // The test for npos comes first because compare throws out_of_range for a start behind the
    // end. The counts 10, 7 and 10 are the lengths of the quoted keys with their colon and must
    // follow any change to them.
    if (key == std::string::npos ||
        (line.compare(key, 10, "\"command\":") != 0 && line.compare(key, 7, "\"date\":") != 0 &&
         line.compare(key, 10, "\"seconds\":") != 0)) {
      kept += line;
    }
    start = end;
  }
  return kept;
}

struct Outcome {
  int status;
  std::string report;  // without what names the thread count or the clock
  std::string err;
  std::string draws;
};

class ThreadCounts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new std::string(makeTempDir());
    const Corpus corpus(3, 3, 150);
    std::filesystem::create_directories(*dir + "/systems");
    // Directory input: each document in two files, read in name order.
    auto split = [](const std::string& directory, const std::vector<std::string>& lines) {
      std::filesystem::create_directories(directory);
      const auto middle = lines.begin() + static_cast<long>(lines.size() / 3);
      writeFile(directory + "/part1", joined({lines.begin(), middle}));
      writeFile(directory + "/part2", joined({middle, lines.end()}));
    };
    for (size_t j = 0; j < corpus.systems.size(); ++j) {
      const std::string name = "sys" + std::to_string(j);
      writeFile(*dir + "/systems/" + name, joined(corpus.systems[j]));
      split(*dir + "/dir" + name, corpus.systems[j]);
      writeFile(*dir + "/" + name + ".ldr", tectogrammatical(corpus.systems[j]));
      writeFile(*dir + "/" + name + "A.ldr", analytical(corpus.systems[j]));
    }
    for (size_t r = 0; r < corpus.references.size(); ++r) {
      const std::string name = "ref" + std::to_string(r);
      writeFile(*dir + "/" + name, joined(corpus.references[r]));
      split(*dir + "/dir" + name, corpus.references[r]);
      writeFile(*dir + "/" + name + ".ldr", tectogrammatical(corpus.references[r]));
      writeFile(*dir + "/" + name + "A.ldr", analytical(corpus.references[r]));
    }
    writeFile(*dir + "/two", "a b c\nd e\n");
    writeFile(*dir + "/twoRef", "a b x\nd e f\n");
    writeFile(*dir + "/tst.sgm", sgml("tstset", corpus.systems));
    writeFile(*dir + "/ref.sgm", sgml("refset", corpus.references));
    // METEOR finds its dictionary beside the program.
    std::filesystem::create_directories(*dir + "/bin");
    std::filesystem::create_directories(*dir + "/include/quorvan");
    // The copy is to find the small dictionary written below, whose pairs cat/dog and far/away are
    // words of the corpus, so synonyms occur in the texts.
    std::filesystem::copy_file(QUORVAN_BINARY, *dir + "/bin/quorvan");
    writeFile(*dir + "/include/quorvan/wncze.xml",
              "<SYNSET><LITERAL>cat<SENSE>1</SENSE></LITERAL>"
              "<LITERAL>dog<SENSE>1</SENSE></LITERAL></SYNSET>"
              "<SYNSET><LITERAL>far<SENSE>1</SENSE></LITERAL>"
              "<LITERAL>away<SENSE>1</SENSE></LITERAL></SYNSET>");
  }
  static void TearDownTestSuite() { delete dir; }

  static Outcome run(std::vector<std::string> args, const std::string& threads) {
    // A file left by an earlier run would pass for the draws of this one.
    std::filesystem::remove(*dir + "/bootstrapCount");
    // An empty string leaves the option out, so the program's default count applies.
    if (!threads.empty()) {
      args.push_back("--threads");
      args.push_back(threads);
    }
    ToolRun result = runProgram(*dir + "/bin/quorvan", args, *dir,
                                {std::string("LDR_ROOT=") + QUORVAN_SOURCE_DIR});
    std::string draws;
    if (std::filesystem::exists(*dir + "/bootstrapCount"))
      draws = readFile(*dir + "/bootstrapCount");
    return {result.status, withoutRunLines(result.out), result.err, draws};
  }

  // Every thread count gives what one thread gives.
  static void expectSameForEveryThreadCount(const std::vector<std::string>& args) {
    const Outcome one = run(args, "1");
    // A failed ASSERT leaves only this helper, not the calling test, whose later calls still run.
    // Without the check for an empty report, two runs that print nothing would count as equal.
    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_FALSE(one.report.empty()) << one.err;
    for (const char* threads : {"2", "3", "8", "64", ""}) {
      const Outcome other = run(args, threads);
      EXPECT_EQ(other.status, one.status) << threads;
      EXPECT_TRUE(other.report == one.report) << "the report differs at --threads " << threads;
      EXPECT_EQ(other.err, one.err) << threads;
      EXPECT_EQ(other.draws, one.draws) << threads;
    }
  }

  static std::string* dir;
};

std::string* ThreadCounts::dir = nullptr;

// The paths carry the source directory, since the runs start in the temporary one. The macro must
// be a string literal for the concatenation to compile.
const std::vector<std::string> EXAMPLE = {
    "-c", QUORVAN_SOURCE_DIR "/example/system-a.txt", QUORVAN_SOURCE_DIR "/example/system-b.txt",
    "-r", QUORVAN_SOURCE_DIR "/example/ref1.txt",     QUORVAN_SOURCE_DIR "/example/ref2.txt"};

std::vector<std::string> with(std::vector<std::string> base, const std::vector<std::string>& more) {
  base.insert(base.end(), more.begin(), more.end());
  return base;
}

const std::vector<std::string> GENERATED = {"-c", "systems/sys0", "systems/sys1", "systems/sys2",
                                            "-r", "ref0",         "ref1",         "ref2"};
// -b, -n, -f and -g stand here twice, once bare and once with a value, so both forms are scored in
// one run.
const std::vector<std::string> ALL_PLAIN = {"-b", "-n",  "-b", "1,3", "-n", "2-4", "-p", "-f",
                                            "-f", "3,1", "-w", "-t",  "-g", "-g",  "2"};

TEST_F(ThreadCounts, ExampleThroughEveryPlainMetric) {
  expectSameForEveryThreadCount(with(with(EXAMPLE, ALL_PLAIN), {"-v"}));
  expectSameForEveryThreadCount(
      with(EXAMPLE, {"-b", "-n", "-t", "-conf", "50", "--output_bs_scores"}));
}

TEST_F(ThreadCounts, GeneratedCorpusThroughEveryPlainMetric) {
  expectSameForEveryThreadCount(with(with(GENERATED, ALL_PLAIN), {"-v"}));
  expectSameForEveryThreadCount(with(with(GENERATED, ALL_PLAIN), {"-s", "-T", "-v"}));
  expectSameForEveryThreadCount(
      with(GENERATED, {"--chrf", "--chrf++", "-b", "--tokenizer", "13a", "--unicode-lowercase",
                       "-v", "-conf", "30", "--seed", "8"}));
}

TEST_F(ThreadCounts, BootstrapSamplesAndIntervals) {
  // No --seed here: the draws must come out the same in each of the separate processes even so.
  expectSameForEveryThreadCount(
      with(with(GENERATED, ALL_PLAIN), {"-conf", "200", "--output_bs_scores"}));
  expectSameForEveryThreadCount(
      with(GENERATED, {"-b", "-n", "-t", "-g", "-conf", "300", "-cl", "0.9", "--seed", "7"}));
}

TEST_F(ThreadCounts, ReportFormsAndPairedTests) {
  expectSameForEveryThreadCount(
      with(with(GENERATED, ALL_PLAIN), {"--paired-bs", "200", "--paired-ar", "300", "-v"}));
  expectSameForEveryThreadCount(
      with(with(GENERATED, ALL_PLAIN), {"--format", "json", "-v", "-conf", "50", "--seed", "4"}));
  expectSameForEveryThreadCount(
      with(GENERATED, {"-b", "-n", "-t", "--format", "tsv", "-v", "--paired-bs", "50"}));
  expectSameForEveryThreadCount(
      with(with(GENERATED, ALL_PLAIN), {"--paired-bs", "100", "--paired-ar", "200", "--paired-all",
                                        "--correction", "holm", "--format", "json"}));
}

TEST_F(ThreadCounts, OtherInputForms) {
  expectSameForEveryThreadCount({"-M", "-c", "tst.sgm", "-r", "ref.sgm", "-b", "-n", "-t", "-v"});
  expectSameForEveryThreadCount(
      {"-d", "-c", "dirsys0", "dirsys1", "-r", "dirref0", "dirref1", "-w", "-b", "-v"});
}

// The unlisted sempos and functor values warn on every classification, in segment order.
TEST_F(ThreadCounts, TreeNodeMetricsAndTheirWarnings) {
  const std::vector<std::string> args = {"-LDR",     "TTestT",   "-c",       "sys0.ldr", "sys1.ldr",
                                         "sys2.ldr", "-r",       "ref0.ldr", "ref1.ldr", "-sempos",
                                         "-func",    "wordFunc", "-void",    "-v"};
  expectSameForEveryThreadCount(args);
  // The helper keeps its outcomes to itself, so one more run fetches the warnings. Without the
  // checks below the comparison would also hold if no run warned.
  const Outcome warned = run(args, "1");
  EXPECT_NE(warned.err.find("WARNING: unknown semantic POSbogus\n"), std::string::npos);
  EXPECT_NE(warned.err.find("WARNING: unknown functor WRONG\n"), std::string::npos);
}

TEST_F(ThreadCounts, Meteor) {
  expectSameForEveryThreadCount({"-LDR", "TestA", "-c", "sys0A.ldr", "sys1A.ldr", "-r", "ref0A.ldr",
                                 "ref1A.ldr", "ref2A.ldr", "-m", "-m", "orig", "-v", "-conf", "40",
                                 "--seed", "3"});
}

// Files of several hundred kilobytes are read in pieces, more of them the more threads
// there are; lines of every length cross the pieces' edges.
TEST_F(ThreadCounts, LargeFilesReadInPieces) {
  const Corpus corpus(2, 2, 6000);
  std::string firstSystem;
  for (size_t j = 0; j < 2; ++j) {
    std::string system = joined(corpus.systems[j]);
    std::string reference = joined(corpus.references[j]);
    // A few lines far longer than a piece, and CR LF line ends on some lines.
    const std::string longLine(70000 + 4099 * j, 'q');
    // Each file gains exactly one line, so all keep the same count, 6001. The insert goes just
    // behind the first newline at or after a third of the text, never inside a line.
    system.insert(system.find('\n', system.size() / 3) + 1, longLine + " end\r\n");
    reference.insert(reference.find('\n', reference.size() / 3) + 1, "start " + longLine + "\n");
    writeFile(*dir + "/bigSys" + std::to_string(j), system);
    writeFile(*dir + "/bigRef" + std::to_string(j), reference);
    if (j == 0) firstSystem = system;
  }
  ASSERT_GT(firstSystem.size(), 300000u);
  expectSameForEveryThreadCount(
      {"-c", "bigSys0", "bigSys1", "-r", "bigRef0", "bigRef1", "-b", "-n", "-w", "-p", "-v"});
  // The same as the file read line by line from one stream: through a pipe.
  const Outcome pieces = run({"-c", "bigSys0", "-r", "bigRef0", "bigRef1", "-b", "-n", "-v"}, "8");
  const std::string fifo = *dir + "/pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for writing blocks until a reader opens it, so the writer needs its own thread
  // beside the run. The stream closes at the end of the lambda, which gives the reader its end of
  // file.
  std::thread writer([&] {
    std::ofstream out(fifo, std::ios::binary);
    out << firstSystem;
  });
  const Outcome streamed = run({"-c", "pipe", "-r", "bigRef0", "bigRef1", "-b", "-n", "-v"}, "8");
  writer.join();
  std::string expected = pieces.report;
  // The two reports may differ in the file name alone; 7 is the length of "bigSys0". The loop ends
  // because "pipe" does not contain the name it replaces.
  for (size_t at; (at = expected.find("bigSys0")) != std::string::npos;) {
    expected.replace(at, 7, "pipe");
  }
  EXPECT_TRUE(streamed.report == expected) << "piped and pieced reading differ";
}

// Far more threads than segments: most have nothing to do.
TEST_F(ThreadCounts, MoreThreadsThanSegments) {
  const std::vector<std::string> args = {"-c", "two", "-r", "twoRef", "-b", "-n",
                                         "-t", "-w",  "-v", "-conf",  "5",  "--output_bs_scores"};
  const Outcome one = run(args, "1");
  ASSERT_EQ(one.status, 0) << one.err;
  const Outcome many = run(args, "5000");
  EXPECT_EQ(many.status, 0);
  EXPECT_EQ(many.report, one.report);
  EXPECT_EQ(many.draws, one.draws);
}

// A refused count stops the run before anything is read or drawn.
TEST_F(ThreadCounts, RefusedCounts) {
  // {} leaves --threads as the last argument with no value, whereas {""} passes an empty one.
  const std::vector<std::vector<std::string>> values = {{"0"},  {"-1"}, {"abc"},    {},
                                                        {"2x"}, {""},   {"1000001"}};
  for (const std::vector<std::string>& value : values) {
    std::vector<std::string> args = {
        "-c", "two", "-r", "twoRef", "-w", "-conf", "5", "--output_bs_scores", "--threads"};
    args.insert(args.end(), value.begin(), value.end());
    // The empty second argument keeps run() from adding a valid --threads of its own. The call
    // also clears bootstrapCount first, so a file found below would come from this run.
    const Outcome refused = run(args, "");
    const std::string shown = value.empty() ? "(missing)" : value[0];
    EXPECT_EQ(refused.status, 1) << shown;
    EXPECT_EQ(refused.err, "ERROR: Bad usage of --threads\n") << shown;
    EXPECT_EQ(refused.report, "") << shown;
    EXPECT_FALSE(std::filesystem::exists(*dir + "/bootstrapCount")) << shown;
  }
}

}  // namespace

}  // namespace quorvan
