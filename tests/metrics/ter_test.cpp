#include "metrics/ter.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "metrics/distanceFixture.h"

namespace quorvan {

namespace {

class TERTest : public ::testing::Test, public DistanceFixture {
 protected:
  std::string alignmentOf(const std::string& hyp, const std::string& ref, int& edits) {
    ter.setReference(words(ref));
    TERAligner::Alignment align;
    ter.minEditDist(words(hyp), align);
    edits = align.numEdits;
    EXPECT_EQ(align.numWords, static_cast<int>(words(ref).size()));
    return std::string(align.alignment.begin(), align.alignment.end());
  }

  TERAligner ter;
};

TEST_F(TERTest, EditDistanceAndPathLetters) {
  struct Case {
    const char* hyp;
    const char* ref;
    int edits;
    const char* alignment;
  };
  // "b a"/"a b" and "a b"/"b c": the diagonal beats the deletion at equal cost;
  // "a b"/"c": the diagonal from the previous column beats the insertion.
  const Case cases[] = {
      {"a b c", "a b c", 0, "   "},
      {"a x b", "a b", 1, " I "},
      {"a b", "a x b", 1, " D "},
      {"a", "b", 1, "S"},
      {"", "a b", 2, "DD"},
      {"a b", "", 2, "II"},
      {"", "", 0, ""},
      {"b a", "a b", 2, "SS"},
      {"a b", "b c", 2, "SS"},
      {"a b", "c", 2, "IS"},
      {"a b c d", "c d a b", 4, "SSSS"},
  };
  for (const Case& c : cases) {
    int edits = -1;
    EXPECT_EQ(alignmentOf(c.hyp, c.ref, edits), c.alignment) << c.hyp << " / " << c.ref;
    EXPECT_EQ(edits, c.edits) << c.hyp << " / " << c.ref;
  }
}

TEST_F(TERTest, PerformShiftMovesTheBlock) {
  struct Case {
    int start, end, newloc;
    const char* result;
  };
  const Case cases[] = {
      {2, 3, -1, "c d a b e"},  // to the front
      {3, 4, 0, "a d e b c"},   // to the left, after position 0
      {0, 1, 3, "c d a b e"},   // to the right, after position 3
      {1, 2, 2, "a d b c e"},   // inside the block: right by newloc - start
      {3, 4, 4, "a b c d e"},   // inside the block at the end: nothing to pass
  };
  const auto text = words("a b c d e");
  for (const Case& c : cases) {
    std::vector<SimpleWord> moved;
    TERAligner::performShift(text, c.start, c.end, c.newloc, moved);
    EXPECT_EQ(moved, words(c.result)) << c.start << ' ' << c.end << ' ' << c.newloc;
  }
}

TEST_F(TERTest, FindAlignErrFlagsErrorsAndRejectsUnknownLetters) {
  TERAligner::Alignment align;
  align.alignment = {'D', ' ', 'S', 'I'};
  std::vector<char> herr(3, 0), rerr(3, 0);
  std::vector<int> rAlign(3, 0);
  TERAligner::findAlignErr(align, herr, rerr, rAlign);
  EXPECT_EQ(herr, (std::vector<char>{0, 1, 1}));
  EXPECT_EQ(rerr, (std::vector<char>{1, 0, 1}));
  EXPECT_EQ(rAlign, (std::vector<int>{-1, 0, 1}));

  align.alignment = {' ', 'X'};
  testing::internal::CaptureStderr();
  try {
    TERAligner::findAlignErr(align, herr, rerr, rAlign);
    ADD_FAILURE() << "no error";
  } catch (const std::logic_error& error) {
    EXPECT_STREQ(error.what(), "TER.findAlignErr: ERROR!  Invalid mini align sequence");
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ERROR!  Invalid mini align sequence X at pos 1\n");
}

// "b a" against "a b" aligns as two substitutions; each word can line up with its
// reference position, and the word aligned to reference position 0 may also go to the
// very front.
TEST_F(TERTest, CandidateMovesInGenerationOrderAndTheFirstBestWins) {
  TERAligner::Alignment med;
  med.afterShift = words("b a");
  ter.setHypothesis(med.afterShift);
  ter.setReference(words("a b"));
  ter.minEditDist(med.afterShift, med);
  std::vector<char> herr(2, 0), rerr(2, 0);
  std::vector<int> rAlign(2, 0);
  TERAligner::findAlignErr(med, herr, rerr, rAlign);
  std::vector<std::vector<TERAligner::Shift>> shifts;
  ter.gatherAllPossShifts(med, herr, rerr, rAlign, shifts);
  ASSERT_EQ(shifts.size(), TERAligner::MAX_SHIFT_SIZE + 1);
  std::vector<std::vector<int>> moves;
  for (const TERAligner::Shift& s : shifts[0])
    moves.push_back({s.start, s.end, s.moveto, s.newloc});
  EXPECT_EQ(moves, (std::vector<std::vector<int>>{{0, 0, 1, 1}, {1, 1, -1, -1}, {1, 1, 0, 0}}));
  for (size_t k = 1; k < shifts.size(); ++k) EXPECT_TRUE(shifts[k].empty()) << k;

  std::pair<TERAligner::Shift, TERAligner::Alignment> best;
  ter.calcBestShift(med.afterShift, med, best);
  ASSERT_FALSE(best.first.noShift);
  EXPECT_EQ(best.first.start, 0);
  EXPECT_EQ(best.first.newloc, 1);
  EXPECT_EQ(best.second.afterShift, words("a b"));
  EXPECT_EQ(best.second.numEdits, 0);

  TERAligner::Alignment exact;
  exact.afterShift = words("a b");
  ter.minEditDist(exact.afterShift, exact);
  ter.calcBestShift(exact.afterShift, exact, best);
  EXPECT_TRUE(best.first.noShift);
  EXPECT_TRUE(best.second.noAlignment);
}

TEST_F(TERTest, SegmentScores) {
  struct Case {
    const char* hyp;
    std::vector<std::string> refs;
    double rating;
  };
  const Case cases[] = {
      {"a b c", {"a b c"}, 0.0},
      {"a b c d", {"c d a b"}, 0.25},  // one shift of a two-word block
      {"b a", {"a b"}, 0.5},
      {"x a b c", {"a b c x"}, 0.25},  // one word to the end
      {"", {"a b"}, 1.0},
      {"a b", {""}, 1.0},
      {"", {""}, 0.0},
      {"a b c d e f g h i j k l", {"m n o p q r s t u v"}, 1.0},  // 12 edits, 10 words
      // equal edits: the longer reference's length counts
      {"a b c", {"a b", "a b c d"}, 0.25},
      {"a b c", {"a b c d", "a b"}, 0.25},
      {"a b c", {"x y", "a b c"}, 0.0},
  };
  for (const Case& c : cases) {
    TER metric;
    EXPECT_DOUBLE_EQ(total(metric, {{c.hyp, c.refs}}), c.rating) << c.hyp;
  }
}

TEST_F(TERTest, TotalIsTheRatioOfSums) {
  // 2 edits over 2 words, then 1 edit over 8 words.
  EXPECT_DOUBLE_EQ(total(TER(), {{"x y", {"a b"}}, {"a b c d e f g h", {"a b c d e f g z"}}}),
                   3.0 / 10);
}

TEST_F(TERTest, LongSentenceWithAMovedBlock) {
  std::string ref, hyp;
  for (int i = 0; i < 230; ++i) ref += "w" + std::to_string(i) + " ";
  for (int i = 0; i < 230; ++i) {
    if (i >= 10 && i <= 12) continue;
    hyp += "w" + std::to_string(i) + " ";
    if (i == 40) hyp += "w10 w11 w12 ";
  }
  int edits = -1;
  alignmentOf(hyp, ref, edits);
  EXPECT_EQ(edits, 6);
  TER metric;
  EXPECT_DOUBLE_EQ(total(metric, {{hyp, {ref}}}), 1.0 / 230);
}

// Every 60th word shared and the others unrelated: the costs of a column stay flat
// over more rows than the beam keeps, so it narrows to a window around the diagonal,
// which still holds the one best path, and the letters are those of that path.
TEST_F(TERTest, NarrowedBeamKeepsTheDiagonalPath) {
  std::string hyp, ref, letters;
  for (int k = 0; k < 1500; ++k) {
    const bool shared = k % 60 == 0;
    hyp += (shared ? "w" : "h") + std::to_string(k) + " ";
    ref += "w" + std::to_string(k) + " ";
    letters += shared ? ' ' : 'S';
  }
  int edits = -1;
  EXPECT_EQ(alignmentOf(hyp, ref, edits), letters);
  EXPECT_EQ(edits, 1500 - 25);
}

// The most memory the process has held so far, in kilobytes.
long peakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A word of three, spread evenly and without a period over k.
std::string threeWordText(int length, uint32_t seed) {
  std::string text;
  for (int k = 0; k < length; ++k) {
    uint32_t x = (static_cast<uint32_t>(k) + seed) * 2654435761u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    text += "abc"[x % 3];
    text += ' ';
  }
  return text;
}

// Long and repetitive segments: a run of the edit distance holds only the band of rows its
// beam reaches, and the shift search stays quick.
TEST_F(TERTest, LongAndRepetitiveSegments) {
  std::string same, distinct, moved;
  for (int k = 0; k < 16000; ++k) same += "a ";
  std::vector<std::string> words(16000);
  for (int k = 0; k < 16000; ++k) words[k] = "w" + std::to_string(k);
  std::vector<std::string> shuffled = words;
  // Three blocks, each moved within reach, far apart.
  for (auto [start, length, to] : {std::tuple{1000, 6, 1030}, {8000, 9, 7960}, {15000, 4, 15020}}) {
    std::vector<std::string> block(shuffled.begin() + start, shuffled.begin() + start + length);
    shuffled.erase(shuffled.begin() + start, shuffled.begin() + start + length);
    shuffled.insert(shuffled.begin() + to, block.begin(), block.end());
  }
  for (int k = 0; k < 16000; ++k) {
    distinct += words[k] + " ";
    moved += shuffled[k] + " ";
  }
  struct Case {
    std::string hyp, ref;
    int edits, refWords;
  };
  // The last one's edits are what the search gave with full matrices.
  const Case cases[] = {
      {same, same, 0, 16000},
      {moved, distinct, 3, 16000},
      {threeWordText(300, 0), threeWordText(300, 1000), 80, 300},
  };
  for (const Case& c : cases) {
    const long before = peakKilobytes();
    const auto cand = sentence(c.hyp);
    const std::vector<const SentenceBlock<SimpleWord>*> refs{sentence(c.ref)};
    EXPECT_EQ(ter.alignSegment(*cand, vectSb(refs)), std::make_pair(c.edits, c.refWords));
    // Full matrices of 16,000 x 16,000 cells took gigabytes.
    EXPECT_LT(peakKilobytes() - before, 200 * 1024);
  }
}

// Random words of three kinds offer a move at almost every position: 400 words against
// 400 took seconds, 3,000 minutes. The search stops at its budget and says so; a segment
// whose search fits in it stays silent.
TEST_F(TERTest, RepetitiveSegmentsStopAtTheBudgetWithAWarning) {
  TER metric;
  const auto scratch = metric.newScratch();
  struct Case {
    std::string hyp, ref;
    bool cut;
  };
  const Case cases[] = {
      {threeWordText(400, 0), threeWordText(400, 1000), true},
      {threeWordText(300, 0), threeWordText(300, 1000), false},
      {"the cat sat on the mat", "on the mat the cat sat", false},
      {"", "", false},
      {"a", "", false},
  };
  for (const Case& c : cases) {
    const std::vector<const SentenceBlock<SimpleWord>*> refList{sentence(c.ref)};
    const vectSb refs(refList);
    SegmentInput segment;
    segment.cand = sentence(c.hyp);
    segment.refs = &refs;
    double stats[2];
    metric.computeStatistics(segment, scratch.get(), stats);
    EXPECT_EQ(static_cast<TERAligner&>(*scratch).searchCut(), c.cut);
    EXPECT_EQ(scratch->warnings.find("stopped at its work budget") != std::string::npos, c.cut);
    // Whatever was cut, the edits are those of a real path and moves.
    EXPECT_LE(stats[TER::editsAt()],
              static_cast<double>(words(c.hyp).size() + words(c.ref).size()));
    scratch->warnings.clear();
  }
}

// Where no word is shared every cell of a column costs about the same, and the beam held
// every row: two such 20,000-word lines took gigabytes. The beam now follows the line
// from the first cell to the last, and still finds the fewest edits.
TEST_F(TERTest, UnrelatedLongLinesStayInLinearMemory) {
  auto line = [](const char* prefix, int length) {
    std::string text;
    for (int k = 0; k < length; ++k) text += prefix + std::to_string(k) + " ";
    return text;
  };
  struct Case {
    int hypWords, refWords;
  };
  for (const Case c : {Case{6000, 6000}, Case{6000, 2500}, Case{2500, 6000}}) {
    const long before = peakKilobytes();
    const auto cand = sentence(line("h", c.hypWords));
    const std::vector<const SentenceBlock<SimpleWord>*> refs{sentence(line("r", c.refWords))};
    EXPECT_EQ(ter.alignSegment(*cand, vectSb(refs)),
              std::make_pair(std::max(c.hypWords, c.refWords), c.refWords));
    // A band of every row held about 72 MB for 6,000 words.
    EXPECT_LT(peakKilobytes() - before, 24 * 1024) << c.hypWords << " / " << c.refWords;
  }
}

}  // namespace

}  // namespace quorvan
