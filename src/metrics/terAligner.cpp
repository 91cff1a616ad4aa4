#include "metrics/terAligner.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <limits>
#include <stdexcept>

namespace quorvan {

namespace {

// The cost of a cell the beam has not reached; such cells hold it or a little more, so
// that a move from one never looks better than a real cell.
constexpr int UNREACHED = 1 << 29;

// Costs four at a time, in the compiler's vectors.
constexpr int COSTS = 4;
using Costs = int __attribute__((vector_size(COSTS * sizeof(int))));
Costs splat(int value) { return Costs{} + value; }
Costs loadCosts(const int* at) {
  Costs costs;
  std::memcpy(&costs, at, sizeof costs);
  return costs;
}
void storeCosts(int* at, Costs costs) { std::memcpy(at, &costs, sizeof costs); }
Costs least(Costs a, Costs b) { return a < b ? a : b; }

}  // namespace

TERAligner::TERAligner(size_t wholeBoundCells)
    : remaining(wholeBoundCells), possShifts(MAX_SHIFT_SIZE + 1) {}

std::pair<int, int> TERAligner::alignSegment(const SentenceBlock<SimpleWord>& cand,
                                             const vectSb& refSent) {
  setHypothesis(cand.words);
  totalBestAlign.noAlignment = true;
  for (const auto* reference : refSent) {
    setReference(reference->words);
    shiftAlign.noAlignment = true;
    minEditDist(hyp, shiftAlign);
    shiftAlign.afterShift = hyp;
    shiftHyp = hyp;
    int editCost = 0;
    while (true) {
      calcBestShift(shiftHyp, shiftAlign, bestAlignPair);
      if (bestAlignPair.first.noShift) break;
      editCost += static_cast<int>(bestAlignPair.first.cost);
      std::swap(shiftAlign, bestAlignPair.second);
      shiftHyp = shiftAlign.afterShift;
    }
    const int total = editCost + shiftAlign.numEdits;
    if (totalBestAlign.noAlignment || total < totalBestAlign.numEdits) {
      totalBestAlign.afterShift = shiftAlign.afterShift;
      totalBestAlign.alignment = shiftAlign.alignment;
      totalBestAlign.numEdits = total;
      totalBestAlign.noAlignment = false;
      totalBestAlign.numWords = shiftAlign.numWords;
    } else if (total == totalBestAlign.numEdits) {
      totalBestAlign.numWords = std::max(totalBestAlign.numWords, shiftAlign.numWords);
    }
  }
  return {totalBestAlign.numEdits, totalBestAlign.numWords};
}

void TERAligner::setHypothesis(std::span<const SimpleWord> words) {
  hyp.assign(words.begin(), words.end());
  segmentWords = hyp.size();
  work = 0;
  budgetCut = false;
}

void TERAligner::setReference(std::span<const SimpleWord> words) {
  ref.assign(words.begin(), words.end());
  segmentWords += ref.size();
  // n + 1, so that an empty segment still has room for its one cell.
  const size_t n = segmentWords + 1;
  workBudget = WORK_FACTOR * n * static_cast<size_t>(std::bit_width(n));
  refWordIds.number(ref, refIds);
  // The positions of each word, ascending, word after word.
  wordStart.assign(static_cast<size_t>(refWordIds.count()) + 1, 0);
  for (int id : refIds) ++wordStart[id + 1];
  for (size_t k = 1; k < wordStart.size(); ++k) wordStart[k] += wordStart[k - 1];
  wordPositions.resize(ref.size());
  blockIds.assign(wordStart.begin(), wordStart.end() - 1);
  for (size_t i = 0; i < ref.size(); ++i)
    wordPositions[blockIds[refIds[i]]++] = static_cast<int>(i);
  for (auto& buffer : columnBuffers) buffer.resize(ref.size() + 2);
  baseValid = false;
  // Every column but the first and the last keeps the expanded rows, the row below them
  // and the deletions the beam allows; a request asks for a whole column.
  const size_t rows = ref.size() + 1;
  const size_t kept = std::min<size_t>(rows, MAX_BEAM_ROWS + BEAM_WIDTH + 2);
  for (BeamTable* table : {&base, &probeTable, &winnerTable, &spare}) {
    table->growthLimit = (hyp.size() + 1) * kept + 3 * rows;
  }
}

void TERAligner::wordIds(const std::vector<SimpleWord>& words, std::vector<int>& ids) const {
  ids.resize(words.size());
  for (size_t k = 0; k < words.size(); ++k) ids[k] = refWordIds.find(words[k]);
}

void WordNumbers::number(std::span<const SimpleWord> words, std::vector<int>& ids) {
  // At most half the slots in use keeps the probe sequences short.
  if (slots.size() < 2 * words.size() + 2 || ++stamp == 0) {
    const int bits = std::max(4, static_cast<int>(std::bit_width(2 * words.size() + 1)));
    slots.assign(size_t{1} << bits, Slot());
    mask = slots.size() - 1;
    shift = 64 - bits;
    stamp = 1;
  }
  distinct = 0;
  ids.resize(words.size());
  for (size_t i = 0; i < words.size(); ++i) {
    size_t k = slotOf(words[i]);
    while (slots[k].stamp == stamp && slots[k].word != words[i]) k = (k + 1) & mask;
    if (slots[k].stamp != stamp) slots[k] = {words[i], distinct++, stamp};
    ids[i] = slots[k].id;
  }
}

void TERAligner::hypothesisIds(const std::vector<SimpleWord>& words, std::vector<int>& ids) const {
  if (baseValid && words == baseWords) {
    ids = baseIds;
  } else {
    wordIds(words, ids);
  }
}

void TERAligner::minEditDist(const std::vector<SimpleWord>& curHyp, Alignment& curAlign) {
  wordIds(curHyp, curIds);
  curAlign.numEdits = runBase(curIds);
  baseWords = curHyp;
  traceBack(curAlign.alignment);
  curAlign.numWords = static_cast<int>(ref.size());
}

void TERAligner::startColumns() {
  cost = columnBuffers[0].data();
  nextCost = columnBuffers[1].data();
}

// The beam walks the columns (hypothesis positions) in order. A column's cells arrive
// from the previous column by the diagonal move and the insertion, the diagonal winning
// ties; the deletions within the column follow and win only when cheaper.
int TERAligner::runBase(const std::vector<int>& ids) {
  const int H = static_cast<int>(ids.size());
  const int R = static_cast<int>(ref.size());
  baseIds = ids;
  baseValid = true;
  remaining.reset();
  base.columns.resize(static_cast<size_t>(H) + 1);
  base.used = 0;
  startColumns();
  cost[0] = 0;
  Front front;
  for (int j = 0; j < H; ++j) {
    int unused = 0;
    const Swept swept =
        sweepColumn<false>(ids[j], front.lastBest + BEAM_WIDTH, front, centreRow(j, H), nullptr,
                           unused, base.room(R + 1 - front.lo));
    keepColumn(base, j, front, swept);
    front = nextFront(swept);
    std::swap(cost, nextCost);
  }
  Swept last;
  last.hi = sweepLastColumn(front);
  keepLastColumn(base, H, front, last);
  baseEnd = last.hi == R ? cost[R] : -1;
  return baseEnd;
}

// The run of the moved hypothesis that won is the base of the next search: the base's
// columns before the move, the probe's own, then the base's again with the probe's offset
// (only reached cells move; the others stay unreached).
void TERAligner::adoptWinner(int edits) {
  const int H = static_cast<int>(baseIds.size());
  auto moveBy = [](BeamTable::Column& column, int* cells, int offset) {
    if (offset == 0) return;
    for (int k = 0; k < column.count; ++k) cells[k] += cells[k] < UNREACHED ? offset : 0;
    if (column.lastBest < INF) column.lastBest += offset;
  };
  size_t ownCells = 0;
  for (int j = winner.from; j <= winner.stop; ++j) ownCells += winnerTable.columns[j].count;
  if (base.used + ownCells <= base.costs.size()) {
    // In place: the probe's columns go after the base's cells, which the replaced ones
    // leave unused until the next copy.
    for (int j = winner.from; j <= winner.stop; ++j) {
      BeamTable::Column column = winnerTable.columns[j];
      std::copy_n(winnerTable.costs.data() + column.offset, column.count,
                  base.costs.data() + base.used);
      column.offset = base.used;
      base.used += static_cast<size_t>(column.count);
      base.columns[j] = column;
    }
    for (int j = winner.stop + 1; j <= H; ++j) {
      BeamTable::Column& column = base.columns[j];
      moveBy(column, base.costs.data() + column.offset, winner.offset);
    }
  } else {
    spare.columns.resize(static_cast<size_t>(H) + 1);
    spare.used = 0;
    auto take = [&](const BeamTable& table, int j, int offset) {
      BeamTable::Column column = table.columns[j];
      int* to = spare.room(column.count);
      std::copy_n(table.costs.data() + column.offset, column.count, to);
      moveBy(column, to, offset);
      column.offset = spare.used;
      spare.used += static_cast<size_t>(column.count);
      spare.columns[j] = column;
    };
    for (int j = 0; j < winner.from; ++j) take(base, j, 0);
    for (int j = winner.from; j <= winner.stop; ++j) take(winnerTable, j, 0);
    for (int j = winner.stop + 1; j <= H; ++j) take(base, j, winner.offset);
    std::swap(base, spare);
  }
  baseIds = winnerIds;
  baseEnd = edits;
  remaining.keepFrom(winner.to);
}

int TERAligner::runProbe(int limit) {
  const int H = static_cast<int>(probeIds.size());
  const int R = static_cast<int>(ref.size());
  // Past the moved words the run may fall in with the base run: from there on it is the
  // base run with every cost moved by the same amount, as long as no cost comes near INF.
  const bool joinable = H + R < INF / 2;
  if (!remaining.holds(probe.to)) remaining.fill(probe.to, base, refIds, baseIds);
  probeTable.columns.resize(static_cast<size_t>(H) + 1);
  startColumns();
  // The previous probe left its columns in the table; those before the first word where
  // the two differ are this probe's too. The bound and the join tests they passed are
  // skipped, which can only cost time.
  int start = probe.from;
  if (previousValid && previous.from == probe.from) {
    auto previousWord = [&](int p) {
      return p < previous.to ? previousWords[p - previous.from] : curIds[p];
    };
    while (start < previous.stop && probeIds[start] == previousWord(start)) ++start;
  }
  const BeamTable& source = start > probe.from ? probeTable : base;
  const BeamTable::Column& first = source.columns[start];
  std::copy_n(source.costs.begin() + static_cast<ptrdiff_t>(first.offset), first.count,
              cost + first.lo);
  probeTable.used = start > probe.from ? first.offset : 0;
  Front front{first.lo, first.lo + first.count - 1, first.lastBest};
  previous = probe;
  previousWords.assign(probeIds.begin() + probe.from, probeIds.begin() + probe.to);
  previousValid = true;
  const int result = sweepProbe(start, front, limit, joinable);
  previous.stop = probe.stop;
  return result;
}

int TERAligner::sweepProbe(int start, Front front, int limit, bool joinable) {
  const int H = static_cast<int>(probeIds.size());
  const int R = static_cast<int>(ref.size());
  for (int j = start; j < H; ++j) {
    const int cut = front.lastBest + BEAM_WIDTH;
    // Past the moved words the rest of the hypothesis is the base's, whose remaining costs
    // bound what a path still pays; before, the moved words still to come cost at least
    // the length difference, which puts the bound at a shifted row of the first unmoved
    // column. The sweep reads it itself when the table holds every row it may ask for.
    const int shift = std::max(probe.to - j, 0);
    const int column = std::max(j, probe.to);
    int* room = probeTable.room(R + 1 - front.lo);
    int lowest = 0;
    Swept swept;
    if (remaining.whole() && shift <= RemainingCostBounds::PAD) {
      const int* bound = remaining.wholeColumn(column) + shift;
      swept = sweepColumn<true>(probeIds[j], cut, front, centreRow(j, H), bound, lowest, room);
    } else {
      swept = sweepColumn<false>(probeIds[j], cut, front, centreRow(j, H), nullptr, lowest, room);
      lowest = swept.firstExpanded < 0 ? std::numeric_limits<int>::max()
                                       : remaining.lowestEnd(cost, cut, swept.firstExpanded,
                                                             swept.lastExpanded, shift, column);
    }
    keepColumn(probeTable, j, front, swept);
    probe.stop = j;
    if (lowest > limit) return limit + 1;
    int offset = 0;
    if (j >= probe.to && joinable && joinsBase(j, cut, swept, offset)) {
      probe.offset = offset;
      return baseEnd + offset;
    }
    front = nextFront(swept);
    std::swap(cost, nextCost);
  }
  Swept last;
  last.hi = sweepLastColumn(front);
  keepLastColumn(probeTable, H, front, last);
  probe.stop = H;
  return last.hi == R ? cost[R] : -1;
}

// Finishes the current column with its deletions, then expands every row the beam lets
// through (cost at most cut) into the next column. A deletion from a row the beam stops
// only reaches rows it stops too, so the deletions need no test of the beam. With a
// bound (bound[i] for row i), also the least cost that a path through an expanded row
// of the column ends at.
template <bool WITH_BOUND>
TERAligner::Swept TERAligner::sweepColumn(int word, int cut, const Front& front, int centre,
                                          const int* bound, int& lowest, int* kept) {
  const int R = static_cast<int>(ref.size());
  const int* ids = refIds.data();
  int* c = cost;
  int* n = nextCost;
  Swept out;
  // A cell costs at most one more than the cell above: a running minimum, four rows at a
  // time so that the chain from row to row stays short.
  int i = front.lo;
  int prev = UNREACHED;
  for (; i + 3 <= front.hi; i += 4) {
    const int second = std::min(c[i + 1], c[i] + 1);
    const int third = std::min(c[i + 2], second + 1);
    const int fourth = std::min(c[i + 3], third + 1);
    c[i] = std::min(c[i], prev + 1);
    c[i + 1] = std::min(second, prev + 2);
    c[i + 2] = std::min(third, prev + 3);
    prev = std::min(fourth, prev + 4);
    c[i + 3] = prev;
  }
  for (; i <= front.hi; ++i) {
    prev = std::min(c[i], prev + 1);
    c[i] = prev;
  }
  // Below the cells that arrived, deletions reach further rows while the beam allows.
  for (; i <= R && prev + 1 <= cut; ++i) c[i] = ++prev;
  const int lo = front.lo;
  const int hi = i - 1;
  out.hi = hi;
  if (hi < lo) {
    n[lo] = UNREACHED;
    return out;
  }
  // A row of the next column gets the diagonal move from the row above and the insertion
  // from its own row; a row the beam stops gives neither.
  auto from = [&](int row) { return c[row] <= cut ? c[row] : UNREACHED; };
  auto differs = [&](int row) { return ids[row] != word ? 1 : 0; };
  const int through = std::min(hi, R - 1);  // the rows with a diagonal move
  int best = INF;
  int lowestEnd = std::numeric_limits<int>::max();
  kept[0] = c[lo];
  n[lo] = from(lo) + 1;
  if (lo <= through) best = from(lo) + differs(lo);
  if constexpr (WITH_BOUND) lowestEnd = from(lo) + bound[lo];
  int k = lo + 1;
  const Costs cutCosts = splat(cut);
  const Costs unreached = splat(UNREACHED);
  const Costs words = splat(word);
  const Costs ones = splat(1);
  Costs bests = splat(INF);
  Costs lowestEnds = splat(std::numeric_limits<int>::max());
  for (; k + COSTS - 1 <= through; k += COSTS) {
    const Costs here = loadCosts(c + k);
    const Costs above = loadCosts(c + k - 1);
    storeCosts(kept + (k - lo), here);
    const Costs expanded = here <= cutCosts ? here : unreached;
    const Costs expandedAbove = above <= cutCosts ? above : unreached;
    const Costs differ = (loadCosts(ids + k) != words) & ones;
    const Costs differAbove = (loadCosts(ids + k - 1) != words) & ones;
    storeCosts(n + k, least(expandedAbove + differAbove, expanded + ones));
    bests = least(bests, expanded + differ);
    if constexpr (WITH_BOUND) lowestEnds = least(lowestEnds, expanded + loadCosts(bound + k));
  }
  for (int lane = 0; lane < COSTS; ++lane) {
    best = std::min(best, bests[lane]);
    lowestEnd = std::min(lowestEnd, lowestEnds[lane]);
  }
  for (; k <= hi; ++k) {
    kept[k - lo] = c[k];
    n[k] = std::min(from(k - 1) + differs(k - 1), from(k) + 1);
    if (k <= through) best = std::min(best, from(k) + differs(k));
    if constexpr (WITH_BOUND) lowestEnd = std::min(lowestEnd, from(k) + bound[k]);
  }
  if (hi < R) n[hi + 1] = from(hi) + differs(hi);
  out.best = best;
  if constexpr (WITH_BOUND) lowest = lowestEnd;
  // The rows the beam let through, from both ends.
  int first = lo;
  while (first <= hi && c[first] > cut) ++first;
  if (first <= hi) {
    int last = hi;
    while (c[last] > cut) --last;
    out.firstExpanded = first;
    out.lastExpanded = last;
    if (last - first >= MAX_BEAM_ROWS) narrowBeam(word, cut, centre, out);
  }
  return out;
}

// Keeps the expanded rows of a window of MAX_BEAM_ROWS rows around centre (inside the
// expanded rows): the next column's cells at the window's edges lose what came from
// outside, and its beam is cut at the best arrival from inside.
void TERAligner::narrowBeam(int word, int cut, int centre, Swept& out) const {
  const int R = static_cast<int>(ref.size());
  const int* c = cost;
  int* n = nextCost;
  int top = std::clamp(centre - MAX_BEAM_ROWS / 2, out.firstExpanded,
                       out.lastExpanded - MAX_BEAM_ROWS + 1);
  auto expandedIn = [&](int from) {
    int first = from;
    while (first < from + MAX_BEAM_ROWS && c[first] > cut) ++first;
    return first;
  };
  int first = expandedIn(top);
  if (first == top + MAX_BEAM_ROWS) {
    top = out.firstExpanded;
    first = top;
  }
  int last = top + MAX_BEAM_ROWS - 1;
  while (c[last] > cut) --last;
  auto from = [&](int row) { return c[row] <= cut ? c[row] : UNREACHED; };
  auto differs = [&](int row) { return refIds[row] != word ? 1 : 0; };
  n[first] = from(first) + 1;
  if (last < R) n[last + 1] = from(last) + differs(last);
  int best = INF;
  for (int k = first; k <= std::min(last, R - 1); ++k) best = std::min(best, from(k) + differs(k));
  out.best = best;
  out.firstExpanded = first;
  out.lastExpanded = last;
}

// The last column has no beam: its deletions run down to the last row.
int TERAligner::sweepLastColumn(const Front& front) {
  const int R = static_cast<int>(ref.size());
  int prev = UNREACHED;
  int i = front.lo;
  for (; i <= front.hi; ++i) {
    prev = std::min(cost[i], prev + 1);
    cost[i] = prev;
  }
  for (; i <= R && prev + 1 < UNREACHED; ++i) cost[i] = ++prev;
  return i - 1;
}

void TERAligner::keepLastColumn(BeamTable& table, int j, const Front& front, const Swept& swept) {
  const int count = std::max(swept.hi - front.lo + 1, 0);
  std::copy_n(cost + front.lo, count, table.room(count));
  keepColumn(table, j, front, swept);
}

bool TERAligner::joinsBase(int j, int cut, const Swept& swept, int& offset) const {
  const BeamTable::Column& column = base.columns[j];
  if (swept.firstExpanded < 0 || column.firstExpanded != swept.firstExpanded ||
      column.lastExpanded != swept.lastExpanded) {
    return false;
  }
  const int baseCut = column.lastBest + BEAM_WIDTH;
  const int* theirs = base.costs.data() + column.offset;
  offset = cost[swept.firstExpanded] - theirs[swept.firstExpanded - column.lo];
  for (int i = swept.firstExpanded; i <= swept.lastExpanded; ++i) {
    const int other = theirs[i - column.lo];
    const bool expanded = cost[i] <= cut;
    if (expanded != (other <= baseCut) || (expanded && cost[i] != other + offset)) return false;
  }
  return true;
}

void RemainingCostBounds::keepFrom(int from) {
  // A band follows the run, which changed; a whole table's columns past the change see
  // the same words as before.
  laidOut = laidOut && isWhole;
  filledFrom = std::max(filledFrom, from);
}

void RemainingCostBounds::layOut(const BeamTable& run) {
  const size_t columns = run.columns.size();
  isWhole = static_cast<size_t>(R + 1) * columns <= wholeCells;
  laidOut = true;
  filledFrom = H + 1;
  const int margin = static_cast<int>(std::min<size_t>(wholeCells / (2 * columns), R));
  lo.resize(columns);
  hi.resize(columns);
  offset.resize(columns);
  size_t cells = 0;
  for (size_t j = 0; j < columns; ++j) {
    const BeamTable::Column& column = run.columns[j];
    const bool band = !isWhole && column.count > 0;
    lo[j] = band ? std::max(column.lo - margin, 0) : 0;
    // A whole column j is read up to j rows past the last (a probe's moved words lie
    // before it), and at most PAD.
    const int pad = std::min(static_cast<int>(j), PAD);
    hi[j] = isWhole ? R + pad : band ? std::min(column.lo + column.count - 1 + margin, R) : R;
    offset[j] = cells;
    cells += static_cast<size_t>(hi[j] - lo[j] + 1);
  }
  values.reserve(cells);  // resize alone may double the capacity
  values.resize(cells);
  // Past the last row only insertions remain, whatever the words.
  for (size_t j = 0; j < columns; ++j) {
    for (int i = std::max(R, lo[j]); i <= hi[j]; ++i) {
      values[offset[j] + (i - lo[j])] = (H - static_cast<int>(j)) + (i - R);
    }
  }
}

void RemainingCostBounds::fill(int downTo, const BeamTable& run, const std::vector<int>& refIds,
                               const std::vector<int>& hypIds) {
  if (!laidOut) {
    R = static_cast<int>(refIds.size());
    H = static_cast<int>(hypIds.size());
    layOut(run);
  }
  for (int j = filledFrom - 1; j >= downTo; --j) {
    int* out = values.data() + offset[j];
    int i = std::min(hi[j], R - 1);
    // At the last column only deletions remain.
    if (j == H) {
      for (; i >= lo[j]; --i) out[i - lo[j]] = R - i;
      continue;
    }
    const int* next = values.data() + offset[j + 1];
    const int word = hypIds[j];
    if (isWhole) {
      for (int below = H - j; i >= 0; --i) {
        below =
            std::min(std::min(next[i + 1] + (refIds[i] != word ? 1 : 0), next[i] + 1), below + 1);
        out[i] = below;
      }
      continue;
    }
    auto nextAt = [&](int row) {
      return row >= lo[j + 1] && row <= hi[j + 1] ? next[row - lo[j + 1]] : at(row, j + 1);
    };
    // The row below the band: one hypothesis word more costs at most one edit more.
    int below = hi[j] >= R ? H - j : std::max(std::abs((R - i - 1) - (H - j)), nextAt(i + 1) - 1);
    for (; i >= lo[j]; --i) {
      below = std::min({nextAt(i + 1) + (refIds[i] != word ? 1 : 0), below + 1, nextAt(i) + 1});
      out[i - lo[j]] = below;
    }
  }
  filledFrom = std::min(filledFrom, downTo);
}

int RemainingCostBounds::at(int row, int j) const {
  if (row >= R) return (H - j) + (row - R);
  const int* column = values.data() + offset[j];
  const int top = std::min(hi[j], R);
  if (row >= lo[j] && row <= top) return column[row - lo[j]];
  // Outside the band: the length difference, or what the band's nearest cell less the
  // rows in between allows.
  const int edge = row < lo[j] ? lo[j] : top;
  return std::max(std::abs((R - row) - (H - j)), column[edge - lo[j]] - std::abs(row - edge));
}

int RemainingCostBounds::lowestEnd(const int* cost, int cut, int first, int last, int shift,
                                   int j) const {
  // The rows whose bound is in the table, then the others (some twice, which a minimum
  // does not mind).
  const int inFrom = std::max(first, lo[j] - shift);
  const int inTo = std::min(last, hi[j] - shift);
  const int* column = values.data() + offset[j];
  int lowest = std::numeric_limits<int>::max();
  for (int i = inFrom; i <= inTo; ++i) {
    if (cost[i] <= cut) lowest = std::min(lowest, cost[i] + column[i + shift - lo[j]]);
  }
  auto others = [&](int from, int to) {
    for (int i = from; i <= to; ++i) {
      if (cost[i] <= cut) lowest = std::min(lowest, cost[i] + at(i + shift, j));
    }
  };
  others(first, std::min(last, inFrom - 1));
  others(std::max(first, inTo + 1), last);
  return lowest;
}

// The letters of the path, worked out from the costs as the beam chose them: a deletion
// where it was cheaper than what arrived, else the insertion where it was cheaper than the
// diagonal move.
void TERAligner::traceBack(std::vector<char>& alignment) const {
  const std::vector<int>& h = baseIds;
  const BeamTable& table = base;
  const int R = static_cast<int>(ref.size());
  alignment.clear();
  int i = R;
  int j = static_cast<int>(h.size());
  while (i > 0 || j > 0) {
    int diagonal = UNREACHED;
    int insertion = UNREACHED;
    if (j > 0) {
      const BeamTable::Column& column = table.columns[j - 1];
      const int cut = column.lastBest + BEAM_WIDTH;
      auto expanded = [&](int row) {
        if (row < column.firstExpanded || row > column.lastExpanded) return UNREACHED;
        const int value = table.costAt(row, j - 1, UNREACHED);
        return value <= cut ? value : UNREACHED;
      };
      if (i > 0) diagonal = expanded(i - 1) + (refIds[i - 1] != h[j - 1] ? 1 : 0);
      insertion = expanded(i) + 1;
    } else if (i == 0) {
      diagonal = 0;
    }
    const int arrived = std::min(diagonal, insertion);
    const int above = i > 0 ? table.costAt(i - 1, j, UNREACHED) : UNREACHED;
    char path;
    if (above + 1 < arrived && above < UNREACHED) {
      path = 'D';
      --i;
    } else if (arrived >= UNREACHED) {
      path = '0';
    } else if (insertion < diagonal) {
      path = 'I';
      --j;
    } else {
      path = refIds[i - 1] != h[j - 1] ? 'S' : ' ';
      --i;
      --j;
    }
    if (path == '0') {
      std::cerr << "Invalid path: " << path << '\n';
      throw std::logic_error("TER.minEditDist: Invalid path");
    }
    alignment.push_back(path);
  }
  std::reverse(alignment.begin(), alignment.end());
}

}  // namespace quorvan
