/*
 * Runs the scorer as a separate process on small files and checks its totals, error lines, full
 * report text and signature. The fixture gives a test its own folder; a test writes its input
 * there, runs the tool in it, and compares either the raw output or the bare scores cut from the
 * totals block. Many checks compare two runs rather than fixed numbers, so that an option shows
 * its effect, or lack of one, against a run without it. A derived fixture adds SGML files with
 * several systems and documents, and plain text files with the same segments joined by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/runTool.h"

namespace quorvan {

// The options that give the numbers of today's Python scorers: --tokenizer, --unicode-lowercase,
// chrF and --join-docs, as the command line sees them.
namespace {

// The folder is made in SetUp, which GoogleTest runs anew for each test, so file names such as
// c.txt can be reused without one test seeing another's input.
class ScorerConventions : public ::testing::Test {
 protected:
  void SetUp() override { dir = makeTempDir(); }
  ToolRun run(const std::vector<std::string>& args) { return runTool(args, dir); }
  // The scores of the report's total lines, in report order.
  std::vector<std::string> totals(const std::vector<std::string>& args) {
    // A failed run is recorded but does not stop the helper, since the fatal ASSERT macros cannot
    // be used in a function that returns a value. Output without a totals heading gives an empty
    // list, so callers that index the result check its size first.
    ToolRun result = run(args);
    EXPECT_EQ(result.status, 0) << result.err;
    std::vector<std::string> scores;
    const size_t start = result.out.find("Total score:\n\n");
    if (start == std::string::npos) return scores;
    // The heading and its two newlines are 14 characters. The block ends at the next blank line,
    // which keeps the per-segment rows of -v out of the list.
    size_t line = start + 14;
    while (line < result.out.size() && result.out[line] != '\n') {
      const size_t end = result.out.find('\n', line);
      const std::string text = result.out.substr(line, end - line);
      // A label may itself follow a file name and colon, so the last ":\t" is the one before the
      // score: "c.txt:\t     chrF2:\t0.9703" gives "0.9703".
      scores.push_back(text.substr(text.rfind(":\t") + 2));
      line = end + 1;
    }
    return scores;
  }
  void write(const std::string& name, const std::string& content) {
    writeFile(dir + "/" + name, content);
  }
  std::string dir;
};

TEST_F(ScorerConventions, RefusedCombinations) {
  write("c.txt", "a b c\n");
  write("r.txt", "a b c\n");
  struct Case {
    std::vector<std::string> args;
    std::string err;  // the first line of the error output
  };
  // The first two rows put the same clash in both orders: whether -T comes before or after
  // --tokenizer must not matter.
  const Case cases[] = {
      {{"-b", "--tokenizer", "13a", "-T"}, "ERROR: --tokenizer cannot be combined with -T"},
      {{"-T", "--tokenizer", "none", "-b"}, "ERROR: --tokenizer cannot be combined with -T"},
      {{"-MT", "--tokenizer", "intl", "-b"}, "ERROR: --tokenizer cannot be combined with -T"},
      {{"-b", "--unicode-lowercase", "-s"},
       "ERROR: --unicode-lowercase cannot be combined with -s"},
      {{"-s", "--chrf", "--unicode-lowercase"},
       "ERROR: --unicode-lowercase cannot be combined with -s"},
      {{"-b", "--tokenizer", "13A"}, "ERROR: Bad usage of --tokenizer"},
      {{"-b", "--tokenizer"}, "ERROR: Bad usage of --tokenizer"},
      {{"-b", "--join-docs"}, "ERROR: --join-docs needs -M or -MT"},
      {{"-b", "-M", "-d", "--join-docs"}, "ERROR: --join-docs cannot be combined with -d"},
      {{"--chrf", "-LDR"}, "ERROR: --chrf cannot be combined with -LDR"},
      {{"-b", "-LDR", "--tokenizer", "13a"}, "ERROR: --tokenizer cannot be combined with -LDR"},
      {{"-b", "-LDR", "--unicode-lowercase"},
       "ERROR: --unicode-lowercase cannot be combined with -LDR"},
      {{"--chrf++", "-sempos"}, "ERROR: Cannot compute SempPOS with other metrics"},
      {{"--chrf", "0,0,2"}, "ERROR: Bad usage of --chrf (metric will not be computed)"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-c", "c.txt", "-r", "r.txt"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ToolRun result = run(args);
    EXPECT_EQ(result.status, 1) << c.err;
    // Only the first line is compared, so further help text after the message does not affect the
    // test.
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), c.err);
  }
}

TEST_F(ScorerConventions, TokenizerSplitsBeforeEveryMetric) {
  write("c.txt", "Hello, world.\na\u00A0b c d\n");
  write("r.txt", "Hello , world .\na b c d\n");
  // 13a splits the punctuation off and parts the words at U+00A0, so both lines equal their
  // references: BLEU 1 and an error rate of 0.
  EXPECT_EQ(totals({"-c", "c.txt", "-r", "r.txt", "-s", "-b", "-p", "--tokenizer", "13a"}),
            (std::vector<std::string>{"1", "0"}));
  // Without it, "Hello," and "a\u00A0b" are words; with none, U+00A0 is white space.
  EXPECT_EQ(totals({"-c", "c.txt", "-r", "r.txt", "-s", "-p"}), (std::vector<std::string>{"0.75"}));
  EXPECT_EQ(totals({"-c", "c.txt", "-r", "r.txt", "-s", "-p", "--tokenizer", "none"}),
            (std::vector<std::string>{"0.5"}));
}

TEST_F(ScorerConventions, TokenizerWorksOnSgmlSegments) {
  write("c.sgm",
        "<tstset setid=\"t\">\n<doc docid=\"d\" sysid=\"sys\">\n"
        "<seg id=\"1\">Tom &amp; Jerry, again.</seg>\n</doc>\n</tstset>\n");
  write("r.sgm",
        "<refset setid=\"t\">\n<doc docid=\"d\" sysid=\"ref\">\n"
        "<seg id=\"1\">Tom & Jerry , again .</seg>\n</doc>\n</refset>\n");
  EXPECT_EQ(totals({"-c", "c.sgm", "-r", "r.sgm", "-M", "-p", "--tokenizer", "13a"}),
            (std::vector<std::string>{"0"}));
  // Without the tokenizer only "Tom" matches among the six reference words, 5 / 6 = 0.8333. The
  // entity therefore stays as written in the segment, and it is 13a that turns it into "&" above.
  EXPECT_EQ(totals({"-c", "c.sgm", "-r", "r.sgm", "-M", "-p"}),
            (std::vector<std::string>{"0.8333"}));
}

// The capital İ folds to two code points, i and U+0307, so the reference spells out the combining
// dot. The report lists chrF before the -p rate although the command line names -p first.
TEST_F(ScorerConventions, UnicodeLowercaseFoldsEveryLetterForEveryMetric) {
  write("c.txt", "ÄPFEL UND BİRNEN\n");
  write("r.txt", "äpfel und bi\u0307rnen\n");
  EXPECT_EQ(totals({"-c", "c.txt", "-r", "r.txt", "-p", "--chrf", "--unicode-lowercase"}),
            (std::vector<std::string>{"1", "0"}));
  // A-Z only: ÄPFEL and BİRNEN keep their capitals.
  const std::vector<std::string> ascii = totals({"-c", "c.txt", "-r", "r.txt", "-p", "--chrf"});
  // Must be fatal, as the lines below index the list.
  ASSERT_EQ(ascii.size(), 2u);
  EXPECT_NE(ascii[0], "1");
  // Only "UND" folds to its reference word, leaving 2 of 3 words wrong.
  EXPECT_EQ(ascii[1], "0.6667");
  // The same, run through the -T tokenizer and --tokenizer: folding comes first.
  EXPECT_EQ(totals({"-c", "c.txt", "-r", "r.txt", "-p", "-T", "--unicode-lowercase"}),
            (std::vector<std::string>{"0"}));
  EXPECT_EQ(
      totals({"-c", "c.txt", "-r", "r.txt", "-p", "--tokenizer", "intl", "--unicode-lowercase"}),
      (std::vector<std::string>{"0"}));
}

// chrF leaves white space out by default, so the two first lines differ for it only in "amp;".
// Were it to read the text after 13a, which decodes the entity, the score would rise to 1; staying
// equal to the plain run proves that it does not.
TEST_F(ScorerConventions, ChrFReadsTheTextBeforeAnyTokenizer) {
  write("c.txt", "Tom &amp; Jerry, again.\nab\n");
  write("r.txt", "Tom & Jerry , again .\nab\n");
  const std::vector<std::string> plain = totals({"-c", "c.txt", "-r", "r.txt", "--chrf"});
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_NE(plain[0], "1");
  // The first element spells out its type because the list's type is deduced from it; the bare
  // {"-T"} offers nothing to deduce from.
  for (const std::vector<std::string>& tokenizer :
       {std::vector<std::string>{"--tokenizer", "13a"}, {"-T"}}) {
    std::vector<std::string> args = {"-c", "c.txt", "-r", "r.txt", "--chrf"};
    args.insert(args.end(), tokenizer.begin(), tokenizer.end());
    EXPECT_EQ(totals(args), plain) << tokenizer.front();
  }
  // With white space kept the tokenizer's blanks would show; they do not.
  EXPECT_EQ(totals({"-c", "c.txt", "-r", "r.txt", "--chrf-whitespace", "--chrf", "--chrf",
                    "--chrf-whitespace", "--tokenizer", "13a"}),
            totals({"-c", "c.txt", "-r", "r.txt", "--chrf", "--chrf", "--chrf-whitespace"}));
}

// Pins the layout and numbers for an exact, an empty and a reversed segment. In "ab" against "ba"
// both single characters match but the pair does not, so chrF2 averages 1 and 0 to 0.5. A word
// order adds another 0 and gives 1 / 3.
TEST_F(ScorerConventions, ChrFReport) {
  write("c.txt", "the cat sat\n\nab\n");
  write("r.txt", "the cat sat\nx\nba\n");
  ToolRun result =
      run({"-c", "c.txt", "-r", "r.txt", "--chrf", "--chrf++", "--chrf", "2,1,1", "-v", "-s"});
  ASSERT_EQ(result.status, 0) << result.err;
  // Totals pool the n-gram counts of the segments instead of averaging their scores. For 2,1,1 the
  // precisions are 11/11, 8/9 and 3/4 (mean 0.8796) and the recalls 11/12, 8/9 and 3/5 (mean
  // 0.8019), whose F1 is 0.8389. The empty segment adds nothing to the matches but still lowers
  // recall.
  EXPECT_EQ(withoutTimestamp(result.out),
            "\nParameters: -c c.txt -r r.txt --chrf --chrf++ --chrf 2,1,1 -v "
            "-s \n\n\n"
            "Total score:\n\n"
            "c.txt:\t     chrF2:\t0.9703\n"
            "c.txt:\t   chrF2++:\t0.9314\n"
            "c.txt:\tchrF1+1_c2:\t0.8389\n\n"
            "c.txt:\t1:\t     chrF2:\t1\n"
            "c.txt:\t1:\t   chrF2++:\t1\n"
            "c.txt:\t1:\tchrF1+1_c2:\t1\n\n"
            "c.txt:\t2:\t     chrF2:\t0\n"
            "c.txt:\t2:\t   chrF2++:\t0\n"
            "c.txt:\t2:\tchrF1+1_c2:\t0\n\n"
            "c.txt:\t3:\t     chrF2:\t0.5\n"
            "c.txt:\t3:\t   chrF2++:\t0.3333\n"
            "c.txt:\t3:\tchrF1+1_c2:\t0.3333\n\n");
  // The score must be the same as without intervals. The match stops at the opening bracket, so
  // the bounds themselves are not pinned.
  ToolRun intervals = run({"-c", "c.txt", "-r", "r.txt", "--chrf", "-conf", "50", "--seed", "7"});
  ASSERT_EQ(intervals.status, 0) << intervals.err;
  EXPECT_NE(intervals.out.find("c.txt:\t     chrF2:\t0.9703 [ "), std::string::npos)
      << intervals.out;
}

// Each row fixes the order of the fields and the default values: plain --chrf is written as 6,0,2,
// and -p leaves no field of its own.
TEST_F(ScorerConventions, SignatureNamesTheNewSettings) {
  write("c.txt", "a b\n");
  write("r.txt", "a b\n");
  struct Case {
    std::vector<std::string> args;
    std::string fields;  // what follows the version
  };
  const Case cases[] = {
      {{"--chrf", "-s"}, "|refs:1|case:mixed|input:plain|tok:space|chrf:6,0,2"},
      {{"--chrf++", "--chrf-whitespace", "--tokenizer", "13a", "--unicode-lowercase", "-b"},
       "|refs:1|case:unicode-lc|input:plain|tok:13a|chrf:6,2,2,whitespace|bleu:1-4"},
      {{"-p", "--tokenizer", "none"}, "|refs:1|case:ascii-lc|input:plain|tok:none"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-c", "c.txt", "-r", "r.txt", "--signature"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ToolRun result = run(args);
    ASSERT_EQ(result.status, 0) << result.err;
    const size_t line = result.out.rfind("Signature: quorvan ");
    ASSERT_NE(line, std::string::npos) << result.out;
    // Comparing from the first bar skips the version, so a new release does not break these rows.
    const size_t bar = result.out.find('|', line);
    EXPECT_EQ(result.out.substr(bar, result.out.find('\n', bar) - bar), c.fields);
  }
  write("c.sgm",
        "<tstset setid=\"t\">\n<doc docid=\"d\" sysid=\"s\">\n<seg id=\"1\">a b</seg>\n"
        "</doc>\n</tstset>\n");
  write("r.sgm",
        "<refset setid=\"t\">\n<doc docid=\"d\" sysid=\"r\">\n<seg id=\"1\">a b</seg>\n"
        "</doc>\n</refset>\n");
  // The newline in the expected text makes tok the last field: -p adds nothing after it here
  // either.
  ToolRun joined = run({"-c", "c.sgm", "-r", "r.sgm", "-M", "--join-docs", "-p", "--signature"});
  EXPECT_NE(joined.out.find("|input:mteval|docs:joined|tok:space\n"), std::string::npos)
      << joined.out;
}

// Two systems whose documents come in other orders than the reference's.
class JoinDocs : public ScorerConventions {
 protected:
  struct Doc {
    std::string docid, sysid;
    std::vector<std::string> segments;
  };
  // Numbers the segments from 1 within each document. Texts go in unescaped, so a case that needs
  // "&" or "<" in a segment has to write the markup itself.
  static std::string sgml(const std::string& set, const std::vector<Doc>& docs) {
    std::string text = "<" + set + " setid=\"t\" srclang=\"en\" trglang=\"de\">\n";
    for (const Doc& doc : docs) {
      text += "<doc docid=\"" + doc.docid + "\" sysid=\"" + doc.sysid + "\">\n";
      for (size_t i = 0; i < doc.segments.size(); ++i) {
        text += "<seg id=\"" + std::to_string(i + 1) + "\">" + doc.segments[i] + "</seg>\n";
      }
      text += "</doc>\n";
    }
    return text + "</" + set + ">\n";
  }
  // The base SetUp has to run first, because write() puts files into the folder that it creates.
  void SetUp() override {
    ScorerConventions::SetUp();
    write("c.sgm", sgml("tstset", {{"Two", "A", {"x y z", "p q"}},
                                   {"one", "A", {"a b c d"}},
                                   {"one", "B", {"a b c e"}},
                                   {"Two", "B", {"x y", "p q r"}}}));
    write("r.sgm", sgml("refset", {{"one", "R", {"a b c d"}}, {"Two", "R", {"x y z", "p q r"}}}));
    // The same segments as plain text, in the first system's document order.
    write("a.txt", "x y z\np q\na b c d\n");
    // System B lists "one" before "Two" in the SGML, so its lines are swapped here. Joining has to
    // pair documents by docid; pairing by position would give B other scores than this file.
    write("b.txt", "x y\np q r\na b c e\n");
    write("r.txt", "x y z\np q r\na b c d\n");
  }
};

TEST_F(JoinDocs, DocumentsOfOneSystemAreOneTranslation) {
  const std::vector<std::string> joined =
      totals({"-c", "c.sgm", "-r", "r.sgm", "-M", "--join-docs", "-b", "-w", "--chrf"});
  // Two systems times three metrics. The count also keeps the next comparison from passing on two
  // empty lists.
  EXPECT_EQ(joined.size(), 6u);
  EXPECT_EQ(joined, totals({"-c", "a.txt", "b.txt", "-r", "r.txt", "-b", "-w", "--chrf"}));
  ToolRun result = run({"-c", "c.sgm", "-r", "r.sgm", "-MT", "--join-docs", "-w"});
  // Empty error output shows that the warning about several documents of one system is not given
  // once they are joined. Systems appear under their sysid in lower case.
  EXPECT_EQ(result.err, "");
  EXPECT_NE(result.out.find("a:\t       WER:\t"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("b:\t       WER:\t"), std::string::npos) << result.out;
}

TEST_F(JoinDocs, SeveralDocumentsOfOneSystemWarnWithoutTheOption) {
  write("r3.sgm",
        sgml("refset", {{"one", "R", {"a b c d"}}, {"Two", "R", {"x y z"}}, {"3", "R", {"x"}}}));
  // Each candidate system has a single document, so only the reference file is named. The exact
  // comparison below also rules out a second warning.
  write("c3.sgm", sgml("tstset", {{"one", "A", {"a b c d"}}, {"one", "B", {"a b c e"}}}));
  // Documents of one segment each: today's reading scores every reference document as a reference
  // of its own, so the run goes on, but the user is told.
  ToolRun result = run({"-c", "c3.sgm", "-r", "r3.sgm", "-M", "-w"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err,
            "WARNING: 'r3.sgm' has several documents of system "
            "'r'; each is read as a "
            "translation of its own (--join-docs joins them)\n");
}

TEST_F(JoinDocs, EveryDocumentNeedsItsCounterpart) {
  struct Case {
    std::vector<Doc> cand, ref;
    std::string err;
  };
  // In the fifth row both sides have three segments in all, split 2 + 1 and 1 + 2, so the check
  // has to count per document; a comparison of totals would let misaligned segments through.
  const Case cases[] = {
      {{{"one", "A", {"a"}}, {"two", "A", {"b"}}},
       {{"one", "R", {"a"}}},
       "ERROR: Document 'two' of system 'a' has no reference document\n"},
      {{{"one", "A", {"a"}}},
       {{"one", "R", {"a"}}, {"three", "R", {"c"}}},
       "ERROR: Document 'three' of reference 'r' has no candidate document\n"},
      {{{"one", "A", {"a"}}, {"two", "A", {"b"}}, {"two", "B", {"b"}}},
       {{"one", "R", {"a"}}, {"two", "R", {"b"}}},
       "ERROR: System 'b' has no document 'one'\n"},
      {{{"one", "A", {"a"}}, {"one", "A", {"b"}}},
       {{"one", "R", {"a"}}},
       "ERROR: Document 'one' of system 'a' appears more than once\n"},
      {{{"one", "A", {"a", "b"}}, {"two", "A", {"c"}}},
       {{"one", "R", {"a"}}, {"two", "R", {"b", "c"}}},
       "ERROR: Document 'one' of system 'a' does not have as many segments as "
       "its reference "
       "document\n"},
      // A second reference set must have every document too.
      {{{"one", "A", {"a"}}},
       {{"one", "R1", {"a"}}, {"two", "R2", {"a"}}},
       "ERROR: Document 'one' of system 'a' has no reference document\n"},
  };
  for (const Case& c : cases) {
    write("cx.sgm", sgml("tstset", c.cand));
    write("rx.sgm", sgml("refset", c.ref));
    ToolRun result = run({"-c", "cx.sgm", "-r", "rx.sgm", "-M", "--join-docs", "-w"});
    EXPECT_EQ(result.status, 1) << c.err;
    // The whole error output is compared, so a run must stop at its first problem and report
    // nothing else.
    EXPECT_EQ(result.err, c.err);
  }
}

}  // namespace

}  // namespace quorvan
