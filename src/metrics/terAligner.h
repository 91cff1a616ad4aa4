#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "metrics/metric.h"
#include "metrics/terShift.h"

namespace quorvan {

// The costs of the cells that one run of the edit distance's beam reached, column by
// column (a column per hypothesis position, a row per reference position). The beam keeps
// every column to a band of rows, so a run holds about the hypothesis length times the
// band. The move letters of a path are worked out again from the costs.
struct BeamTable {
  struct Column {
    size_t offset = 0;  // of row lo in costs
    int lo = 0;         // rows lo .. lo + count - 1
    int count = 0;
    int lastBest = 0;        // the previous column's best, which this column's beam is cut at
    int firstExpanded = -1;  // the rows the beam let through
    int lastExpanded = -1;
  };
  // The cost of cell (i, j), or unreached when the column does not hold the row.
  int costAt(int i, int j, int unreached) const {
    const Column& column = columns[j];
    const int k = i - column.lo;
    return k >= 0 && k < column.count ? costs[column.offset + k] : unreached;
  }
  // Room for a column of up to count cells, at the end.
  int* room(size_t count) {
    if (costs.size() < used + count) {
      // reserve first: resize alone would double the capacity past the limit
      const size_t size = std::max(std::min(2 * costs.size(), growthLimit), used + count);
      costs.reserve(size);
      costs.resize(size);
    }
    return costs.data() + used;
  }

  std::vector<Column> columns;
  std::vector<int> costs;  // column after column, up to used
  size_t used = 0;
  // The most cells a run of the current segment keeps, where doubling the room stops.
  size_t growthLimit = SIZE_MAX;
};

// Lower bounds of the edit distance between the reference from a row on and a hypothesis
// from a column on: the edit distance of the suffixes, computed from the last column back.
// A small matrix is held whole, column j with min(j, PAD) rows past the last one (the
// farthest a probe reads it); a large one in the band of a run of the hypothesis widened
// by a margin, with weaker bounds outside.
class RemainingCostBounds {
 public:
  static constexpr int PAD = 64;

  explicit RemainingCostBounds(size_t wholeCells) : wholeCells(wholeCells) {}
  // A new hypothesis: no column holds its bounds.
  void reset() { laidOut = false; }
  // The hypothesis changed before column from only, and its run (if banded) too.
  void keepFrom(int from);
  bool holds(int j) const { return laidOut && j >= filledFrom; }
  // Makes columns downTo .. H hold the bounds for the hypothesis hypIds, whose run is run.
  void fill(int downTo, const BeamTable& run, const std::vector<int>& refIds,
            const std::vector<int>& hypIds);
  bool whole() const { return isWhole; }
  // A whole table's bounds of column j, for rows 0 .. R + min(j, PAD).
  const int* wholeColumn(int j) const { return values.data() + offset[j]; }
  int at(int row, int j) const;
  // The least of cost[i] + at(i + shift, j) over the rows first .. last with cost at most cut.
  int lowestEnd(const int* cost, int cut, int first, int last, int shift, int j) const;

 private:
  void layOut(const BeamTable& run);

  size_t wholeCells;
  bool laidOut = false;
  bool isWhole = false;
  int R = 0;
  int H = 0;
  int filledFrom = 0;  // the first column that holds bounds
  std::vector<int> lo;
  std::vector<int> hi;
  std::vector<size_t> offset;
  std::vector<int> values;
};

// The distinct words of a reference numbered in order of first appearance, found again
// through an open-addressing table of the interned words.
class WordNumbers {
 public:
  // Numbers the words afresh: ids[k] receives the number of words[k].
  void number(std::span<const SimpleWord> words, std::vector<int>& ids);
  int count() const { return distinct; }
  // The number of word, or -1 for a word the numbered ones do not hold.
  int find(SimpleWord word) const {
    for (size_t k = slotOf(word);; k = (k + 1) & mask) {
      const Slot& slot = slots[k];
      if (slot.stamp != stamp) return -1;
      if (slot.word == word) return slot.id;
    }
  }

 private:
  struct Slot {
    SimpleWord word{};
    int id = 0;
    uint32_t stamp = 0;  // the slot is free unless it holds the current stamp
  };
  size_t slotOf(SimpleWord word) const {
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(word) * 0x9e3779b97f4a7c15ULL) >>
                               shift) &
           mask;
  }

  // Free slots before the first numbering, so that a lookup finds nothing.
  std::vector<Slot> slots = std::vector<Slot>(16);
  size_t mask = 15;
  int shift = 60;
  uint32_t stamp = 1;
  int distinct = 0;
};

// The search of translation edit rate for one thread of segments: the beam-limited edit
// distance and the greedy block shifts, with all working memory reused from segment to
// segment.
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

  // The lower bounds that the shift search reads hold every cell of the matrix up to
  // this many cells, and a band of it beyond.
  static constexpr size_t WHOLE_BOUND_CELLS = size_t{1} << 22;
  explicit TERAligner(size_t wholeBoundCells = WHOLE_BOUND_CELLS);
  // The edits of the segment against its best reference, and that reference's length
  // (the longest among the references with the fewest edits).
  std::pair<int, int> alignSegment(const SentenceBlock<SimpleWord>& cand, const vectSb& refSent);

  // The candidate of the segment, then each reference in turn; the segment's work budget
  // grows with each.
  void setHypothesis(std::span<const SimpleWord> words);
  void setReference(std::span<const SimpleWord> words);
  // Whether the budget stopped the shift search of the segment so far; its edits are then
  // an upper bound of what the whole search finds.
  bool searchCut() const { return budgetCut; }
  void minEditDist(const std::vector<SimpleWord>& curHyp, Alignment& curAlign);
  void calcBestShift(const std::vector<SimpleWord>& curHyp, const Alignment& medAlign,
                     std::pair<Shift, Alignment>& bestAlign);
  static void findAlignErr(const Alignment& align, std::vector<char>& herr, std::vector<char>& rerr,
                           std::vector<int>& rAlign);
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
  // The most rows of a column that the beam expands, so that memory stays linear in the
  // length of a segment whose costs are flat (unrelated long lines); wider bands only
  // occur in such segments.
  static constexpr int MAX_BEAM_ROWS = 256;
  static constexpr int INF = 999999;
  // The shift search of a segment of n words (candidate and references) may sweep
  // WORK_FACTOR * (n + 1) * bit_width(n + 1) cells, about WORK_FACTOR * n log2 n,
  // counting every move gathered as one; the first beam run against each reference
  // counts too, but always completes.
  static constexpr size_t WORK_FACTOR = 16000;

 private:
  // Where a run stands as a column begins: its cells arrived in rows lo .. hi of the
  // current column buffer, and the beam is cut at lastBest + BEAM_WIDTH.
  struct Front {
    int lo = 0;
    int hi = 0;
    int lastBest = INF;
  };

  // The rows of a swept column: all that hold a cell, and those the beam let through.
  struct Swept {
    int hi = -1;
    int firstExpanded = -1;
    int lastExpanded = -1;
    int best = INF;
  };

  // A moved hypothesis as the shift search tries it: the positions where it differs
  // from the hypothesis being shifted, and where its run stopped.
  struct Probe {
    int from = 0;
    int to = 0;
    int stop = 0;  // its last own column; later ones are the base run's plus offset
    int offset = 0;
  };

  void wordIds(const std::vector<SimpleWord>& words, std::vector<int>& ids) const;
  // The same, taken from the base run when it is of these words.
  void hypothesisIds(const std::vector<SimpleWord>& words, std::vector<int>& ids) const;
  // The beam over the whole of ids, kept as the base of the shift search.
  int runBase(const std::vector<int>& ids);
  // The beam of probeIds from column probe.from on, the earlier columns being the base
  // run's; limit + 1 as soon as the result must exceed limit.
  void startProbes(const std::vector<SimpleWord>& curHyp, const Alignment& medAlign);
  int runProbe(int limit);
  int sweepProbe(int start, Front front, int limit, bool joinable);
  void adoptWinner(int edits);
  void startColumns();
  template <bool WITH_BOUND>
  Swept sweepColumn(int word, int cut, const Front& front, int centre, const int* bound,
                    int& lowest, int* kept);
  void narrowBeam(int word, int cut, int centre, Swept& out) const;
  // The row of column j on the straight line from the first cell to the last.
  int centreRow(int j, int H) const {
    return H == 0 ? 0 : static_cast<int>(static_cast<int64_t>(j) * ref.size() / H);
  }
  int sweepLastColumn(const Front& front);
  // Records column j, whose costs the sweep wrote to the table's room.
  void keepColumn(BeamTable& table, int j, const Front& front, const Swept& swept) {
    BeamTable::Column& column = table.columns[j];
    column.offset = table.used;
    column.lo = front.lo;
    column.count = std::max(swept.hi - front.lo + 1, 0);
    column.lastBest = front.lastBest;
    column.firstExpanded = swept.firstExpanded;
    column.lastExpanded = swept.lastExpanded;
    table.used += static_cast<size_t>(column.count);
    work += static_cast<size_t>(column.count);
  }
  void keepLastColumn(BeamTable& table, int j, const Front& front, const Swept& swept);
  // Whether the work so far exceeds the budget, which then marks the segment cut.
  bool overBudget() {
    budgetCut = budgetCut || work > workBudget;
    return work > workBudget;
  }
  Front nextFront(const Swept& swept) const {
    if (swept.firstExpanded < 0) return {0, -1, swept.best};
    return {swept.firstExpanded, std::min(swept.lastExpanded + 1, static_cast<int>(ref.size())),
            swept.best};
  }
  bool joinsBase(int j, int cut, const Swept& swept, int& offset) const;
  // The letters of the base run's path.
  void traceBack(std::vector<char>& alignment) const;

  std::vector<SimpleWord> hyp;
  std::vector<SimpleWord> ref;
  size_t segmentWords = 0;
  size_t work = 0;
  size_t workBudget = 0;
  bool budgetCut = false;
  // Words as small numbers for the beam: a reference word's number among the reference's
  // distinct words; -1 for a hypothesis word the reference does not hold.
  WordNumbers refWordIds;
  std::vector<int> refIds;
  std::vector<int> wordStart;      // the positions of word id k: wordPositions[wordStart[k] ..
  std::vector<int> wordPositions;  // wordStart[k + 1])

  // The column being swept, finished in place, and the next one that it expands into;
  // a cell per reference row.
  std::vector<int> columnBuffers[2];
  int* cost = nullptr;
  int* nextCost = nullptr;

  // The run of the hypothesis that the shift search moves blocks of. A moved hypothesis
  // agrees with it up to its first moved word, and so do the columns up to there.
  std::vector<SimpleWord> baseWords;
  std::vector<int> baseIds;
  bool baseValid = false;
  BeamTable base;
  int baseEnd = 0;  // its edit distance
  RemainingCostBounds remaining;
  std::vector<int> probeIds;
  BeamTable probeTable;
  Probe probe;
  // The probe before, whose columns probeTable holds, and its moved words.
  Probe previous;
  std::vector<int> previousWords;
  bool previousValid = false;
  // The best move so far: its run, and at the end of the round the hypothesis it gives.
  BeamTable winnerTable;
  Probe winner;
  std::vector<int> winnerIds;
  BeamTable spare;
  MovedHypotheses tried;

  // Working state of the shift search, kept to reuse its storage.
  std::vector<char> herr;
  std::vector<char> rerr;
  std::vector<int> rAlign;
  std::vector<std::vector<Shift>> possShifts;
  std::vector<int> curIds;
  std::vector<int> blockIds;
  std::vector<int> matches;
  std::vector<int> errorsBefore;

  // Working state of one segment: the best over the references, and the hypothesis
  // shifted towards the current reference with its alignment.
  Alignment totalBestAlign;
  Alignment shiftAlign;
  std::vector<SimpleWord> shiftHyp;
  std::pair<Shift, Alignment> bestAlignPair;
};

}  // namespace quorvan
