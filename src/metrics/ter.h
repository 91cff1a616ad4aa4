#pragma once

#include <utility>
#include <vector>

#include "../metric.h"
#include "terShift.h"

// Translation edit rate: the fewest insertions, deletions, substitutions and block shifts
// that turn the candidate into a reference, over the chosen references' length.
class TER : public DistanceMetric {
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

  TER();
  std::unique_ptr<MetricInfo> getNewMetricInfo() override;
  void updateSentenceLevelCount(SentenceBlock<SimpleWord>* cand, const vectSb& refSent,
                                int sentenceNumber, int candidateNumber) override;

  // The candidate of the segment, then each reference in turn.
  void setHypothesis(const std::vector<SimpleWord>& words) { hyp = words; }
  void setReference(const std::vector<SimpleWord>& words);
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

  static double computeRating(int numWords, int numEdits);

  static constexpr unsigned MAX_SHIFT_DIST = 50;
  static constexpr unsigned MAX_SHIFT_SIZE = 10;
  static constexpr int BEAM_WIDTH = 20;
  static constexpr int INF = 999999;
  static constexpr int MATRIX_SIZE = 200;

 private:
  // Fills S and P for curHyp against ref and returns S[R][H]; returns limit + 1 as soon as
  // the cost is sure to exceed limit.
  int editDistance(const std::vector<SimpleWord>& curHyp, int limit);
  void traceBack(int hypLength, std::vector<char>& alignment) const;
  void ensureRoom(size_t refLength, size_t hypLength);
  int* costColumn(int j) { return S.data() + static_cast<size_t>(j) * matrixSize; }
  char* pathColumn(int j) { return P.data() + static_cast<size_t>(j) * matrixSize; }
  const char* pathColumn(int j) const { return P.data() + static_cast<size_t>(j) * matrixSize; }

  std::vector<SimpleWord> hyp;
  std::vector<SimpleWord> ref;
  RefLocations refLoc;
  // Both matrices are stored column by column (one column per hypothesis position), so
  // the beam walks contiguous memory; cell (i, j) is at j * matrixSize + i.
  size_t matrixSize = MATRIX_SIZE;
  std::vector<int> S;
  std::vector<char> P;

  // Working state of the shift search, kept to reuse its storage.
  std::vector<char> herr;
  std::vector<char> rerr;
  std::vector<int> rAlign;
  std::vector<std::vector<Shift>> possShifts;
  std::vector<SimpleWord> newCur;
  std::vector<int> matches;

  // Working state of one segment.
  Alignment totalBestAlign;
  Alignment curAlign;
  std::vector<SimpleWord> curHyp;
  std::pair<Shift, Alignment> bestAlignPair;
};

class TERMetricInfo : public DistanceMetricInfo {
 public:
  using DistanceMetricInfo::DistanceMetricInfo;
  void computeRating() override;
  void updateSentenceLevelMetricInfo(double edits, int, double numRefWords,
                                     int sentenceCount) override;

 private:
  int numWords = 0;
  int numEdits = 0;
};
