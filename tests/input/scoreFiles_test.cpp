/*
 * Feeds score files in several layouts to the reader and checks the table that comes out, or the
 * exact refusal. A request string and its files are first parsed into a request, which is then
 * read against the candidate systems and the number of segments. Most tests go through a helper
 * that writes the content to a temporary file, and a second helper turns a refusal into its detail
 * line. In a table, rows follow the order of the candidates and columns the segments.
 */
#include "input/scoreFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/runTool.h"
#include "util/diagnostics.h"
#include "util/sha256.h"

namespace quorvan {

namespace {

using Scores = std::vector<std::vector<double>>;

// Candidates at run/sysA.txt and run/sysB.txt, named A and B.
const CandidateSystems CANDIDATES{{"run/sysA.txt", "run/sysB.txt"}, {"A", "B"}};

// The file is always named "scores", since refusals quote its path and refusalOf looks for that
// name.
ImportedScoreTable readOne(const std::string& content,
                           const CandidateSystems& candidates = CANDIDATES, size_t segments = 2,
                           const std::string& request = "metric") {
  const std::string file = makeTempDir() + "/scores";
  writeFile(file, content);
  return readScoreFiles(parseScoresRequest(request, {file}), candidates, segments);
}

// The refusal's detail line, with the temporary file's directory cut off.
std::string refusalOf(const std::string& content, size_t segments = 2) {
  try {
    readOne(content, CANDIDATES, segments);
  } catch (const Refusal& refusal) {
    EXPECT_EQ(refusal.status(), 1);
    // The first line is the same for each refusal and is checked here once, so the cases need to
    // list only the detail.
    const std::string& lines = refusal.lines();
    EXPECT_EQ(lines.rfind("ERROR: Cannot use the scores for 'metric'\n", 0), 0u) << lines;
    // The slash keeps the search from stopping at "the scores" in the first line; the slash itself
    // is then cut off too.
    const size_t file = lines.find("/scores");
    return file == std::string::npos ? lines : lines.substr(file + 1);
  }
  // Returned when nothing was thrown, so that a missing refusal shows up as a mismatch with the
  // expected detail.
  return "accepted";
}

TEST(ScoreFiles, CometJsonMatchesCandidatesByFileNameAcrossFolders) {
  const std::string file = QUORVAN_SOURCE_DIR "/tests/input/fixtures/scores/comet.json";
  const ImportedScoreTable table =
      readScoreFiles(parseScoresRequest("comet22", {file}), CANDIDATES, 2);
  EXPECT_EQ(table.name, "comet22");
  EXPECT_FALSE(table.lowerIsBetter);
  EXPECT_EQ(table.scores, (Scores{{0.9125, -0.25}, {0.5, 1e-3}}));
  // The digest is the first 12 hex digits of the SHA-256 of the file's bytes.
  EXPECT_EQ(table.digest, sha256Hex(readFile(file)).substr(0, 12));
}

TEST(ScoreFiles, EachLayoutGivesTheSameScores) {
  // The first row is A, the second B, so B's score for its second segment is 0.25.
  const Scores expected{{0.5, -2}, {3, 0.25}};
  // The layouts number segments differently: 0.25 stands at "Segment 1" in the text, which counts
  // from 0, and at segment 2 in the TSV, which counts from 1. Lines by name carry no number, and a
  // system's lines count in the order they come. In JSON the numeric key may differ between
  // entries, as string values are passed over.
  const struct {
    const char* layout;
    std::string content;
  } cases[] = {
      {"comet-score text, other lines ignored",
       "run/sysB.txt\tSegment 1\tscore: 0.2500\nrun/sysA.txt\tSegment 0\tscore: 0.5\n"
       "run/sysA.txt\tSegment 1\tscore: -2\nrun/sysB.txt\tSegment 0\tscore: 3\n"
       "run/sysA.txt\tscore: -0.75\nPredictions saved in: out.txt\n"},
      {"mt-metrics-eval, by name", "A 0.5\nB\t3\nA   -2\r\nB 0.25\n"},
      {"TSV from 1, by path",
       "system\tsegment\tscore\n./run/sysB.txt\t2\t0.25\n"
       "run/sysA.txt\t2\t-2\nrun/sysB.txt\t1\t3\nrun/sysA.txt\t1\t+0.5\n"},
      {"JSON with one other numeric key",
       R"({"sysA.txt": [{"src": "s", "mt": "m", "ref": "r", "xcomet": 0.5}, {"xcomet": -2}],)"
       R"( "run/sysB.txt": [{"mt": "m", "system": "x", "score": 3}, {"score": 0.25}]})"},
  };
  for (const auto& c : cases) EXPECT_EQ(readOne(c.content).scores, expected) << c.layout;
}

// Without names in the files, only their order tells which candidate a score belongs to, so
// swapping them would swap the rows.
TEST(ScoreFiles, PlainFilesFollowTheCandidateOrder) {
  const std::string dir = makeTempDir();
  writeFile(dir + "/a", "1\n2.5\n");
  writeFile(dir + "/b", "-1\r\n4\r\n");
  const ImportedScoreTable table =
      readScoreFiles(parseScoresRequest("ter:lower", {dir + "/a", dir + "/b"}), CANDIDATES, 2);
  EXPECT_TRUE(table.lowerIsBetter);
  EXPECT_EQ(table.scores, (Scores{{1, 2.5}, {-1, 4}}));
  // One digest covers both files, their bytes joined in the order given, carriage returns
  // included.
  EXPECT_EQ(table.digest, sha256Hex("1\n2.5\n-1\r\n4\r\n").substr(0, 12));
  // One candidate: a file of single numbers is its plain file.
  const CandidateSystems one{{"x.txt"}, {}};
  EXPECT_EQ(readOne("7\n8\n", one).scores, (Scores{{7, 8}}));
}

TEST(ScoreFiles, RefusalsNameFileAndLine) {
  const struct {
    std::string content;
    // With two segments, the text layout refuses "Segment 2", as it counts 0 and 1, while the TSV
    // refuses 0 and 3. Scores that are absent from the file are reported without a line, there
    // being none to point at. "A" and "sysA.txt" are two names for one candidate, so the second
    // entry is a repeat. A segment with two unknown numeric keys is refused because neither can be
    // preferred.
    const char* detail;
  } cases[] = {
      {"A 0.5\nB 3\nA None\nB 1\n", "scores, line 3: 'None' is not a finite number\n"},
      {"A 0.5\nB 3\nA nan\nB 1\n", "scores, line 3: 'nan' is not a finite number\n"},
      {"A 0.5\nB 3\nA 1\nB 1\nC 2\n", "scores, line 5: system 'C' is none of the candidates\n"},
      {"A 0.5\nB 3\nA 1\nB 1\nA 2\n",
       "scores, line 5: candidate 'A' has more scores than the 2 segments of the test set\n"},
      {"A 0.5\nB 3\nA 1\n", "scores: candidate 'B' has no score for segment 2\n"},
      {"A 0.5\nA 1\n", "scores: candidate 'B' has no scores\n"},
      {"A 0.5 1\n", "scores, line 1: expected SYSTEM SCORE\n"},
      {"system\tsegment\tscore\nA\t1\t1\nA\t1\t2\n",
       "scores, line 3: candidate 'A' has a second score for segment 1\n"},
      {"system\tsegment\tscore\nA\t3\t1\n",
       "scores, line 2: segment 3 is beyond the 2 segments of the test set\n"},
      {"system\tsegment\tscore\nA\t0\t1\n", "scores, line 2: '0' is not a segment number\n"},
      {"A\tSegment 0\tscore: x\n", "scores, line 1: 'x' is not a finite number\n"},
      {"A\tSegment 2\tscore: 1\n",
       "scores, line 1: segment 2 is beyond the 2 segments of the test set\n"},
      {"{\"A\": [{\"COMET\": 1},\n {\"COMET\": 2}],\n \"sysA.txt\": []}",
       "scores, line 3: 'sysA.txt' is candidate 'A', which an earlier entry already is\n"},
      {"{\"A\": [{\"COMET\": 1},\n {\"COMET\": null}]}", "scores, line 2: null is not a number\n"},
      {"{\"A\": [{\"COMET\": 1},\n {\"COMET\": NaN}]}",
       "scores, line 2: not valid JSON (last read: '\"COMET\": N')\n"},
      {"{\"A\": [{\"COMET\": 1},\n {\"src\": \"s\"}]}",
       "scores, line 2: a segment without a score\n"},
      {"{\"A\": [{\"COMET\": 1},\n {\"a\": 1,\n \"b\": 2}]}",
       "scores, line 3: a segment with scores under 'a' and 'b' but none under 'COMET'\n"},
      {"{\"A\": [{\"COMET\": 1}, {\"COMET\": 2}],\n \"B\": {\"COMET\": 2}}",
       "scores, line 2: expected a list of segments\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(refusalOf(c.content), c.detail) << c.content;
}

TEST(ScoreFiles, RefusesWhatCannotBeRead) {
  const CandidateSystems one{{"x.txt"}, {}};
  EXPECT_THROW(readScoreFiles(parseScoresRequest("m", {"/nonexistent/scores"}), one, 1), Refusal);
  EXPECT_THROW(readScoreFiles(parseScoresRequest("m", {"a", "b", "c"}), CANDIDATES, 1), Refusal);
  // Two candidates that one file name stands for cannot be told apart by it.
  const CandidateSystems twins{{"a/sys.txt", "b/sys.txt"}, {}};
  try {
    readOne("{\"c/sys.txt\": []}", twins);
    ADD_FAILURE();
  } catch (const Refusal& refusal) {
    EXPECT_NE(refusal.lines().find("'c/sys.txt' has the file name of several candidates"),
              std::string::npos);
  }
  // An empty name, a direction without a name and an unknown direction are refused while the
  // request is parsed.
  for (const char* request : {"", ":lower", "m:upper"}) {
    EXPECT_THROW(parseScoresRequest(request, {"f"}), Refusal) << request;
  }
}

}  // namespace

}  // namespace quorvan
