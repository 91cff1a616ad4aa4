/*
 * Checks that a corpus wrapped in SGML scores exactly as the same lines in plain files, and how
 * broken SGML input is reported. The fixture writes the two constant corpora in both forms, and
 * its two run helpers pass the same metric options, so any difference between the reports comes
 * from the input format or the options under test. The reports are cut down to their scores before
 * they are compared, since the command lines differ. The later tests replace the candidate file
 * with a damaged one.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/runTool.h"

namespace quorvan {

namespace {

// The translation of one system or one reference. The same index in lines means the same segment
// in every document of the corpora below.
struct Document {
  std::string sysid;
  std::vector<std::string> lines;
};

// One set of documents, one segment per line, with CR LF line ends and mixed-case tags.
std::string wrapAsSgml(const std::string& set, const std::vector<Document>& documents) {
  std::string sgml = "<" + set + " setid=\"test\" srclang=\"any\" trglang=\"en\">\r\n";
  for (const Document& document : documents) {
    sgml += "<DOC docid=\"news\" sysid=\"" + document.sysid + "\">\r\n<p>\r\n";
    for (size_t i = 0; i < document.lines.size(); ++i) {
      // Segment ids count from 1, so index 0 becomes id "1". The text goes in unescaped, so corpus
      // lines must not contain markup characters.
      sgml += "<seg id=\"" + std::to_string(i + 1) + "\">" + document.lines[i] + "</seg>\r\n";
    }
    sgml += "</p>\r\n</DOC>\r\n";
  }
  return sgml + "</" + set + ">\r\n";
}

std::string asPlainText(const std::vector<std::string>& lines) {
  std::string text;
  // An empty line is written too. Skipping it would shift the later segments against the SGML
  // form, and the first candidate has an empty fourth segment.
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The report from its totals on: what is left once the command line is not shown.
std::string scores(const ToolRun& run) {
  // A fatal assertion cannot be used in a function that returns a value, so a failed run is
  // recorded here and the test goes on.
  EXPECT_EQ(run.status, 0) << run.err;
  size_t totals = run.out.find("Total score:");
  return totals == std::string::npos ? std::string() : run.out.substr(totals);
}

// The names are in mixed case and not in alphabetical order, which lets the tests see that the
// report lowers the case and keeps the input order. Punctuation and numbers make the scores depend
// on tokenization.
const std::vector<Document> candidates = {
    {"Zeta",
     {"The cat, it seems, sat on 1,000 mats.", "Prices rose 3.5% in 1995-2000.",
      "Don't stop me now", "", "U.S.-made cars sell"}},
    {"ALPHA",
     {"the cat seems to sit on 1 000 mats .", "prices rose 3 .5 % from 1995 to 2000",
      "do not stop me", "a lone word", "U.S. made cars sell well"}},
};
const std::vector<Document> references = {
    {"ref1",
     {"The cat, it seems, sat on 1000 mats.", "Prices rose by 3.5% in 1995-2000.",
      "Don't stop me now!", "Nothing", "U.S.-made cars sell"}},
    {"ref2",
     {"It seems the cat sat on a thousand mats.", "Prices went up 3.5 % , 1995 - 2000.",
      "Do not stop me now", "Nothing at all", "Cars made in the U.S. sell"}},
};

class MTevalRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = makeTempDir();
    writeFile(dir + "/cand.sgm", wrapAsSgml("tstset", candidates));
    writeFile(dir + "/refs.sgm", wrapAsSgml("refset", references));
    // The plain files carry the system names in lower case and without an extension, because the
    // report's labels must match those of the SGML run.
    writeFile(dir + "/zeta", asPlainText(candidates[0].lines));
    writeFile(dir + "/alpha", asPlainText(candidates[1].lines));
    writeFile(dir + "/ref1", asPlainText(references[0].lines));
    writeFile(dir + "/ref2", asPlainText(references[1].lines));
  }

  ToolRun runSgml(std::vector<std::string> options) {
    std::vector<std::string> args = {"-c", "cand.sgm", "-r", "refs.sgm", "-w", "-v"};
    args.insert(args.end(), options.begin(), options.end());
    return runTool(args, dir);
  }

  // The fixed options must stay the same as in runSgml, or the reports could no longer be equal.
  ToolRun runPlain(std::vector<std::string> options) {
    std::vector<std::string> args = {"-c", "zeta", "alpha", "-r", "ref1", "ref2", "-w", "-v"};
    args.insert(args.end(), options.begin(), options.end());
    return runTool(args, dir);
  }

  std::string dir;
};

}  // namespace

TEST_F(MTevalRun, WrappedCorpusScoresExactlyAsPlainText) {
  std::string plain = scores(runPlain({}));
  std::string tokenized = scores(runPlain({"-T"}));
  EXPECT_NE(plain.find("zeta:"), std::string::npos);
  EXPECT_LT(plain.find("zeta:"), plain.find("alpha:"));
  // If tokenization did not change the scores, the comparisons below could not tell whether -T was
  // obeyed.
  EXPECT_NE(plain, tokenized);
  EXPECT_EQ(scores(runSgml({"-M"})), plain);
  EXPECT_EQ(scores(runSgml({"-MT"})), tokenized);
  EXPECT_EQ(scores(runSgml({"-M", "-T"})), tokenized);
  EXPECT_EQ(scores(runSgml({"--mteval-file-format", "--tokenize"})), tokenized);
  // This single option stands for both -M and -T, hence the comparison with the tokenized report.
  EXPECT_EQ(scores(runSgml({"--mteval-input"})), tokenized);
}

TEST_F(MTevalRun, UnfinishedDocumentIsDroppedAndTheRunGoesOn) {
  // The order is reversed so that Zeta comes last and loses its end tag below, while the ALPHA
  // document before it stays complete.
  std::string set = wrapAsSgml("tstset", {candidates[1], candidates[0]});
  // The 6 is the length of the end tag, and the search from the back finds the last one.
  writeFile(dir + "/c.sgm", set.erase(set.rfind("</DOC>"), 6));
  ToolRun run = runTool({"-c", "c.sgm", "-r", "refs.sgm", "-M", "-w", "-v"}, dir);
  EXPECT_EQ(run.err, "ERROR: Candidate translation file 'c.sgm' does not have required syntax\n");
  // The expected scores come from a plain run with alpha alone. The helper also requires status 0,
  // so the printed error must not fail the run.
  EXPECT_EQ(scores(run), scores(runTool({"-c", "alpha", "-r", "ref1", "ref2", "-w", "-v"}, dir)));
}

TEST_F(MTevalRun, FilesWithoutDocumentsStopTheRun) {
  struct Case {
    std::string candidate;
    std::string message;
  };
  // The first file exists but has no content; the second has text without a single tag, so no
  // document is found in it.
  const Case cases[] = {
      {"", "ERROR: Candidate translation file 'c.sgm' is empty/missing\n"},
      {asPlainText(candidates[1].lines),
       "ERROR: No translations stored. Probably wrong input format\n"},
  };
  for (const Case& c : cases) {
    writeFile(dir + "/c.sgm", c.candidate);
    ToolRun run = runTool({"-c", "c.sgm", "-r", "refs.sgm", "-M", "-w"}, dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.message);
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace quorvan
