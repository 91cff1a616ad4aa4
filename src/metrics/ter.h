#pragma once

#include <span>
#include <utility>
#include <vector>

#include "../metric.h"
#include "terShift.h"

// The search of translation edit rate for one thread of segments: the beam-limited edit
// distance and the greedy block shifts, with the matrices reused from segment to segment.
class TERAligner : public MetricScratch {
 public:
  // One block move of hypothesis words.
  struct Shift {
    Shift() {}
    Shift(int start, int end, int moveto, int newloc)
        : start(start), end(end), moveto(moveto), newloc(newloc), noShift(false) {}
    int start = 0;
    int end = 0;
    int moveto = 0;
    int newloc = 0;
    bool noShift = true;
    double cost = 1.0;
  };

  // An edit path between a hypothesis and the current reference.
  struct Alignment {
    Alignment() {}
    bool noAlignment = true;
    std::vector<SimpleWord> afterShift;
    std::vector<char> alignment;
    int numEdits = 0;
    int numWords = 0;
  };

  TERAligner();
  // The edits of the segment against its best reference, and that reference's length
  // (the longest among the references with the fewest edits).
  std::pair<int, int> alignSegment(const SentenceBlock<SimpleWord>& cand, const vectSb& refSent);

  // The candidate of the segment, then each reference in turn.
  void setHypothesis(std::span<const SimpleWord> words) { hyp.assign(words.begin(), words.end()); }
  void setReference(std::span<const SimpleWord> words);
  void minEditDist(const std::vector<SimpleWord>& curHyp, Alignment& curAlign);
  void calcBestShift(const std::vector<SimpleWord>& curHyp, const Alignment& medAlign,
                     std::pair<Shift, Alignment>& bestAlign);
  void buildWordMatches();
  static void findAlignErr(const Alignment& align, std::vector<char>& herr,
                           std::vector<char>& rerr, std::vector<int>& rAlign);
  void gatherAllPossShifts(const Alignment& align, const std::vector<char>& herr,
                           const std::vector<char>& rerr, const std::vector<int>& rAlign,
                           std::vector<std::vector<Shift>>& shifts);
  static void performShift(const std::vector<SimpleWord>& words, int start, int end, int newloc,
                           std::vector<SimpleWord>& p);
  static void performShift(const std::vector<SimpleWord>& words, const Shift& s,
                           std::vector<SimpleWord>& p) {
    performShift(words, s.start, s.end, s.newloc, p);
  }

  static constexpr unsigned MAX_SHIFT_DIST = 50;
  static constexpr unsigned MAX_SHIFT_SIZE = 10;
  static constexpr int BEAM_WIDTH = 20;
  static constexpr int INF = 999999;
  static constexpr int MATRIX_SIZE = 200;

 private:
  // A move letter as the matrices hold it; not a character type, so that storing one
  // does not make the compiler reload every other value of the beam loop.
  enum class Letter : char { MATCH = ' ', SUB = 'S', INS = 'I', DEL = 'D', NONE = '0' };

  // How a beam run gets its columns: FRESH computes all of them into S and P; BASE
  // computes all into the base matrices and keeps each column's beam state; RESUME takes
  // the columns up to `from` from the base run and computes the rest into S and P.
  enum class Run { FRESH, BASE, RESUME };
  // The beam state as a column starts, with the last row its loop reached.
  struct BeamColumn {
    int firstGood = 0;
    int lastGood = 0;
    int lastBest = 0;
  };

  // Returns S[R][H] for curHyp against ref, or limit + 1 as soon as it must exceed limit.
  // From column sameAfter on, curHyp ends like the base hypothesis.
  int beamSearch(const std::vector<SimpleWord>& curHyp, Run run, int from, int sameAfter,
                 int limit);
  // The plain edit distance of every suffix pair of ref and h: a lower bound of what a
  // beam path still has to pay from a cell.
  void computeSuffixCosts(const std::vector<SimpleWord>& h);
  void traceBack(int hypLength, int from, std::vector<char>& alignment) const;
  void ensureRoom(size_t refLength, size_t hypLength);
  size_t offset(int j) const { return static_cast<size_t>(j) * matrixSize; }

  std::vector<SimpleWord> hyp;
  std::vector<SimpleWord> ref;
  RefLocations refLoc;
  // The matrices are stored column by column (one column per hypothesis position), so
  // the beam walks contiguous memory; cell (i, j) is at j * matrixSize + i.
  size_t matrixSize = MATRIX_SIZE;
  std::vector<int> S;
  std::vector<Letter> P;
  // The run of the hypothesis that the shift search moves blocks of: a moved hypothesis
  // agrees with it up to its first moved word, and so do the columns up to there.
  std::vector<int> baseS;
  std::vector<Letter> baseP;
  std::vector<BeamColumn> baseColumns;
  std::vector<int> suffixCost;

  // Working state of the shift search, kept to reuse its storage.
  std::vector<char> herr;
  std::vector<char> rerr;
  std::vector<int> rAlign;
  std::vector<std::vector<Shift>> possShifts;
  std::vector<SimpleWord> newCur;
  std::vector<int> matches;

  // Working state of one segment: the best over the references, and the hypothesis
  // shifted towards the current reference with its alignment.
  Alignment totalBestAlign;
  Alignment shiftAlign;
  std::vector<SimpleWord> shiftHyp;
  std::pair<Shift, Alignment> bestAlignPair;
};

// Translation edit rate: the fewest insertions, deletions, substitutions and block shifts
// that turn the candidate into a reference, over the chosen references' length.
//
// Statistics: the edits, the chosen reference's length.
class TER : public DistanceMetric {
 public:
  TER();
  size_t statisticsSize() const override { return 2; }
  std::unique_ptr<MetricScratch> newScratch() const override;
  void computeStatistics(const SegmentInput& segment, MetricScratch* scratch,
                         double* stats) const override;
  double score(const double* sums) const override;
  // The edits (shifts included) and the chosen references' length.
  Details details(const double* sums) const override;
  bool lowerIsBetter() const override { return true; }
};
