#include "metrics/terShift.h"

#include <algorithm>
#include <functional>
#include <iostream>
#include <stdexcept>

#include "metrics/terAligner.h"

namespace quorvan {

namespace {}  // namespace

void TERAligner::findAlignErr(const Alignment& align, std::vector<char>& herr,
                              std::vector<char>& rerr, std::vector<int>& rAlign) {
  int hpos = -1;
  int rpos = -1;
  for (size_t i = 0; i < align.alignment.size(); ++i) {
    const char letter = align.alignment[i];
    if (letter == ' ' || letter == 'S') {
      ++hpos;
      ++rpos;
      const char error = letter == 'S' ? 1 : 0;
      herr[hpos] = error;
      rerr[rpos] = error;
      rAlign[rpos] = hpos;
    } else if (letter == 'I') {
      ++hpos;
      herr[hpos] = 1;
    } else if (letter == 'D') {
      ++rpos;
      rerr[rpos] = 1;
      rAlign[rpos] = hpos;
    } else {
      std::cerr << "ERROR!  Invalid mini align sequence " << letter << " at pos " << i << '\n';
      throw std::logic_error("TER.findAlignErr: ERROR!  Invalid mini align sequence");
    }
  }
}

// List k receives the moves of blocks of k + 1 words: block start ascending, then the
// reference position the block matches ascending, then the offset from -1 up. rAlign is
// as findAlignErr gives it, never decreasing, so the reference positions aligned within
// reach of a block start form one stretch; positions outside it give no moves.
void TERAligner::gatherAllPossShifts(const Alignment& align, const std::vector<char>& herr,
                                     const std::vector<char>& rerr, const std::vector<int>& rAlign,
                                     std::vector<std::vector<Shift>>& shifts) {
  const std::vector<SimpleWord>& h = align.afterShift;
  const int H = static_cast<int>(h.size());
  const int R = static_cast<int>(ref.size());
  const int maxDist = static_cast<int>(MAX_SHIFT_DIST);
  const int maxSize = static_cast<int>(MAX_SHIFT_SIZE);
  shifts.resize(MAX_SHIFT_SIZE + 1);
  for (auto& list : shifts) list.clear();
  hypothesisIds(h, blockIds);
  // errorsBefore[i]: the reference errors before position i, so that a stretch is tested
  // at once.
  errorsBefore.resize(rerr.size() + 1);
  errorsBefore[0] = 0;
  for (size_t i = 0; i < rerr.size(); ++i) errorsBefore[i + 1] = errorsBefore[i] + (rerr[i] != 0);
  // The first word's positions aligned from start - maxDist - 1 to start + maxDist, a
  // stretch that only moves on as start grows.
  auto reachFrom = rAlign.begin();
  auto reachTo = rAlign.begin();
  for (int start = 0; start < H; ++start) {
    if (overBudget()) return;
    while (reachFrom != rAlign.end() && *reachFrom < start - maxDist - 1) ++reachFrom;
    reachTo = std::max(reachTo, reachFrom);
    while (reachTo != rAlign.end() && *reachTo <= start + maxDist) ++reachTo;
    if (blockIds[start] < 0) continue;
    const auto positions = wordPositions.begin() + wordStart[blockIds[start]];
    const auto positionsEnd = wordPositions.begin() + wordStart[blockIds[start] + 1];
    matches.clear();
    bool ok = false;
    for (auto q = std::lower_bound(positions, positionsEnd, reachFrom - rAlign.begin());
         q != positionsEnd && *q < reachTo - rAlign.begin(); ++q) {
      matches.push_back(*q);
      ok = ok || rAlign[*q] != start;
    }
    work += matches.size();
    if (!ok) continue;
    bool blockHasError = false;
    for (int end = start; ok && end < H && end < start + maxSize; ++end) {
      const int k = end - start;
      ok = false;
      if (k > 0) {
        std::erase_if(matches, [&](int q) { return q + k >= R || ref[q + k] != h[end]; });
        // Out of reach the block may still occur, but neither it nor a longer one that
        // starts the same gives a move.
        if (matches.empty()) break;
      }
      blockHasError = blockHasError || herr[end] != 0;
      if (!blockHasError) {
        ok = true;
        continue;
      }
      for (int moveto : matches) {
        const int r = rAlign[moveto];
        if (r == start || (r >= start && r <= end) || r - start > maxDist || start - r > maxDist) {
          continue;
        }
        ok = true;
        if (errorsBefore[moveto + k + 1] == errorsBefore[moveto]) continue;
        work += static_cast<size_t>(k) + 2;
        for (int roff = -1; roff <= k; ++roff) {
          if (moveto == 0 && roff == -1) {
            shifts[k].emplace_back(start, end, -1, -1);
            continue;
          }
          const int newloc = rAlign[moveto + roff];
          if (newloc != start && (roff == 0 || newloc != rAlign[moveto])) {
            shifts[k].emplace_back(start, end, moveto + roff, newloc);
          }
        }
      }
    }
  }
}

// Longest blocks first; among moves that save the same, the first generated stays. A move
// whose hypothesis was tried before, or that leaves the words as they are, cannot save
// more than what is already known, so it is not run again.
void TERAligner::calcBestShift(const std::vector<SimpleWord>& curHyp, const Alignment& medAlign,
                               std::pair<Shift, Alignment>& bestAlign) {
  // Each round costs at least its bookkeeping over both sentences and the base run.
  work += curHyp.size() + ref.size() + base.used;
  if (overBudget()) {
    bestAlign.first.noShift = true;
    bestAlign.second.noAlignment = true;
    return;
  }
  // A whole path sets every position of both sides.
  herr.resize(curHyp.size());
  rerr.resize(ref.size());
  rAlign.resize(ref.size());
  findAlignErr(medAlign, herr, rerr, rAlign);
  gatherAllPossShifts(medAlign, herr, rerr, rAlign, possShifts);

  const double curerr = medAlign.numEdits;
  const int H = static_cast<int>(curHyp.size());
  int bestEdits = medAlign.numEdits;
  double curBestShiftCost = 0;
  bool anyGain = false;
  bool ready = false;
  for (int i = static_cast<int>(possShifts.size()) - 1; i >= 0; --i) {
    const double maxfix = 2.0 * (i + 1);
    auto savedEnough = [&] {
      const double curfix = curerr - (curBestShiftCost + bestEdits);
      return curfix > maxfix || (curBestShiftCost != 0 && curfix == maxfix);
    };
    if (savedEnough()) break;
    for (const Shift& s : possShifts[i]) {
      if (savedEnough() || overBudget()) break;
      if (!ready) {
        startProbes(curHyp, medAlign);
        ready = true;
      }
      const MovedRegion region = movedRegion(s.start, s.end, s.newloc, H);
      writeMovedRegion(curIds.data(), region, probeIds.data());
      int from = region.from;
      int to = region.to;
      while (from < to && probeIds[from] == curIds[from]) ++from;
      while (to > from && probeIds[to - 1] == curIds[to - 1]) --to;
      if (from < to && tried.insert(from, to, probeIds.data())) {
        probe.from = from;
        probe.to = to;
        // A move costs 1, so only fewer edits than the best so far can win.
        const int edits = runProbe(bestEdits - 1);
        const double gain = (bestEdits + curBestShiftCost) - (edits + s.cost);
        if (gain > 0 || (curBestShiftCost == 0 && gain == 0)) {
          bestAlign.first = s;
          curBestShiftCost = s.cost;
          bestEdits = edits;
          std::swap(probeTable, winnerTable);
          previousValid = false;
          winner = probe;
          anyGain = true;
        }
      }
      std::copy(curIds.begin() + region.from, curIds.begin() + region.to,
                probeIds.begin() + region.from);
    }
  }
  if (anyGain) {
    // The winner's run, adopted as the base, gives the letters its own columns gave.
    const Shift& s = bestAlign.first;
    winnerIds = curIds;
    writeMovedRegion(curIds.data(), movedRegion(s.start, s.end, s.newloc, H), winnerIds.data());
    adoptWinner(bestEdits);
    Alignment& best = bestAlign.second;
    traceBack(best.alignment);
    performShift(curHyp, s, best.afterShift);
    best.numEdits = bestEdits;
    best.numWords = static_cast<int>(ref.size());
    baseWords = best.afterShift;
  } else {
    bestAlign.first.noShift = true;
    bestAlign.second.noAlignment = true;
  }
}

// The moves are tried on the base run of the hypothesis, which the search before may have
// left, and on the word numbers that gathering the moves found.
void TERAligner::startProbes(const std::vector<SimpleWord>& curHyp, const Alignment& medAlign) {
  if (&curHyp == &medAlign.afterShift || curHyp == medAlign.afterShift) {
    curIds = blockIds;
  } else {
    hypothesisIds(curHyp, curIds);
  }
  if (!baseValid || curIds != baseIds) {
    runBase(curIds);
    baseWords = curHyp;
  }
  probeIds = curIds;
  tried.clear();
  previousValid = false;
}

MovedRegion movedRegion(int start, int end, int newloc, int length) {
  const int last = length - 1;
  end = std::min(end, last);
  MovedRegion region;
  if (newloc < start) {
    region.from = newloc + 1;
    region.to = end + 1;
    region.first = {start, end};
    region.second = {newloc + 1, start - 1};
  } else {
    // Past the block the words in between come first; inside it, the block moves right
    // by newloc - start positions.
    const int through =
        newloc > end ? std::min(newloc, last) : std::min(end + (newloc - start), last);
    region.from = start;
    region.to = through + 1;
    region.first = {end + 1, through};
    region.second = {start, end};
  }
  return region;
}

void TERAligner::performShift(const std::vector<SimpleWord>& words, int start, int end, int newloc,
                              std::vector<SimpleWord>& p) {
  p = words;
  writeMovedRegion(words.data(), movedRegion(start, end, newloc, static_cast<int>(words.size())),
                   p.data());
}

namespace {

uint64_t stretchHash(int from, int to, const int* ids) {
  uint64_t hash =
      0x9e3779b97f4a7c15ULL ^ (static_cast<uint64_t>(from) << 32 | static_cast<uint32_t>(to));
  for (int k = from; k < to; ++k) {
    hash = (hash ^ static_cast<uint32_t>(ids[k])) * 0x100000001b3ULL;
    hash ^= hash >> 29;
  }
  return hash;
}

}  // namespace

void MovedHypotheses::clear() {
  if (++generation == 0) {
    slots.assign(slots.size(), Slot());
    generation = 1;
  }
  used = 0;
  stored.clear();
}

size_t MovedHypotheses::findSlot(uint64_t hash, int from, int to, const int* ids) const {
  const size_t mask = slots.size() - 1;
  for (size_t k = hash & mask;; k = (k + 1) & mask) {
    const Slot& slot = slots[k];
    if (slot.generation != generation) return k;
    if (slot.hash == hash && slot.from == from && slot.to == to &&
        std::equal(ids + from, ids + to, stored.begin() + static_cast<ptrdiff_t>(slot.offset))) {
      return k;
    }
  }
}

bool MovedHypotheses::insert(int from, int to, const int* ids) {
  if (2 * (used + 1) > slots.size()) grow();
  const uint64_t hash = stretchHash(from, to, ids);
  Slot& slot = slots[findSlot(hash, from, to, ids)];
  if (slot.generation == generation) return false;
  slot = {generation, from, to, hash, stored.size()};
  stored.insert(stored.end(), ids + from, ids + to);
  ++used;
  return true;
}

void MovedHypotheses::grow() {
  std::vector<Slot> old(slots.size() * 2);
  old.swap(slots);
  const size_t mask = slots.size() - 1;
  for (const Slot& slot : old) {
    if (slot.generation != generation) continue;
    size_t k = slot.hash & mask;
    while (slots[k].generation == generation) k = (k + 1) & mask;
    slots[k] = slot;
  }
}

}  // namespace quorvan
