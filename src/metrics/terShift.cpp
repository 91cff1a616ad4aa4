#include "terShift.h"

#include <algorithm>
#include <functional>
#include <iostream>
#include <limits>
#include <stdexcept>

#include "ter.h"

namespace {

bool wordBefore(const std::pair<SimpleWord, int>& a, const std::pair<SimpleWord, int>& b) {
  if (a.first != b.first) return std::less<SimpleWord>()(a.first, b.first);
  return a.second < b.second;
}

bool anySet(const std::vector<char>& flags, int from, int to) {
  return std::any_of(flags.begin() + from, flags.begin() + to + 1, [](char f) { return f != 0; });
}

}  // namespace

void RefLocations::build(const std::vector<SimpleWord>& hyp, const std::vector<SimpleWord>& ref) {
  hypWords.assign(hyp.begin(), hyp.end());
  std::sort(hypWords.begin(), hypWords.end(), std::less<SimpleWord>());
  nextSame.assign(ref.size(), -1);
  firstPositions.clear();
  for (size_t i = 0; i < ref.size(); ++i) {
    if (std::binary_search(hypWords.begin(), hypWords.end(), ref[i], std::less<SimpleWord>())) {
      firstPositions.emplace_back(ref[i], static_cast<int>(i));
    }
  }
  std::sort(firstPositions.begin(), firstPositions.end(), wordBefore);
  size_t kept = 0;
  for (size_t k = 0; k < firstPositions.size(); ++k) {
    if (k > 0 && firstPositions[k].first == firstPositions[k - 1].first) {
      nextSame[firstPositions[k - 1].second] = firstPositions[k].second;
    } else {
      firstPositions[kept++] = firstPositions[k];
    }
  }
  firstPositions.resize(kept);
}

int RefLocations::first(SimpleWord word) const {
  auto found = std::lower_bound(firstPositions.begin(), firstPositions.end(),
                                std::pair<SimpleWord, int>(word, -1), wordBefore);
  return found != firstPositions.end() && found->first == word ? found->second : -1;
}

void TERAligner::buildWordMatches() { refLoc.build(hyp, ref); }

void TERAligner::findAlignErr(const Alignment& align, std::vector<char>& herr, std::vector<char>& rerr,
                       std::vector<int>& rAlign) {
  int hpos = -1;
  int rpos = -1;
  for (size_t i = 0; i < align.alignment.size(); ++i) {
    const char letter = align.alignment[i];
    if (letter == ' ' || letter == 'S') {
      ++hpos;
      ++rpos;
      const char error = letter == 'S';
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
// reference position the block matches ascending, then the offset from -1 up.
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
  for (int start = 0; start < H; ++start) {
    const int firstMatch = refLoc.first(h[start]);
    if (firstMatch < 0) continue;
    bool ok = false;
    for (int q = firstMatch; q >= 0 && !ok; q = refLoc.next(q)) {
      const int r = rAlign[q];
      ok = r != start && r - start <= maxDist && start - r - 1 <= maxDist;
    }
    if (!ok) continue;
    matches.clear();
    for (int q = firstMatch; q >= 0; q = refLoc.next(q)) matches.push_back(q);
    bool blockHasError = false;
    for (int end = start; ok && end < H && end < start + maxSize; ++end) {
      const int k = end - start;
      ok = false;
      if (k > 0) {
        std::erase_if(matches, [&](int q) { return q + k >= R || ref[q + k] != h[end]; });
      }
      if (matches.empty()) break;
      blockHasError = blockHasError || herr[end] != 0;
      if (!blockHasError) {
        ok = true;
        continue;
      }
      for (int moveto : matches) {
        const int r = rAlign[moveto];
        if (r == start || (r >= start && r <= end) || r - start > maxDist ||
            start - r > maxDist) {
          continue;
        }
        ok = true;
        if (!anySet(rerr, moveto, moveto + k)) continue;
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

// Longest blocks first; among moves that save the same, the first generated stays.
void TERAligner::calcBestShift(const std::vector<SimpleWord>& curHyp, const Alignment& medAlign,
                        std::pair<Shift, Alignment>& bestAlign) {
  herr.assign(curHyp.size(), 0);
  rerr.assign(ref.size(), 0);
  rAlign.assign(ref.size(), 0);
  findAlignErr(medAlign, herr, rerr, rAlign);
  gatherAllPossShifts(medAlign, herr, rerr, rAlign, possShifts);

  const double curerr = medAlign.numEdits;
  const int H = static_cast<int>(curHyp.size());
  int bestEdits = medAlign.numEdits;
  double curBestShiftCost = 0;
  bool anyGain = false;
  bool baseReady = false;
  for (int i = static_cast<int>(possShifts.size()) - 1; i >= 0; --i) {
    const double maxfix = 2.0 * (i + 1);
    auto savedEnough = [&] {
      const double curfix = curerr - (curBestShiftCost + bestEdits);
      return curfix > maxfix || (curBestShiftCost != 0 && curfix == maxfix);
    };
    if (savedEnough()) break;
    for (const Shift& s : possShifts[i]) {
      if (savedEnough()) break;
      if (!baseReady) {
        beamSearch(curHyp, Run::BASE, -1, H + 1, std::numeric_limits<int>::max());
        computeSuffixCosts(curHyp);
        baseReady = true;
      }
      performShift(curHyp, s, newCur);
      const auto firstMoved = std::mismatch(newCur.begin(), newCur.end(), curHyp.begin());
      const int from = static_cast<int>(firstMoved.first - newCur.begin());
      const auto lastMoved = std::mismatch(newCur.rbegin(), newCur.rend(), curHyp.rbegin());
      const int sameAfter = H - static_cast<int>(lastMoved.first - newCur.rbegin());
      // A move costs 1, so only fewer edits than the best so far can win.
      const int edits = beamSearch(newCur, Run::RESUME, from, sameAfter, bestEdits - 1);
      const double gain = (bestEdits + curBestShiftCost) - (edits + s.cost);
      if (gain > 0 || (curBestShiftCost == 0 && gain == 0)) {
        bestAlign.first = s;
        curBestShiftCost = s.cost;
        bestEdits = edits;
        Alignment& best = bestAlign.second;
        traceBack(H, from, best.alignment);
        best.afterShift = newCur;
        best.numEdits = edits;
        best.numWords = static_cast<int>(ref.size());
        anyGain = true;
      }
    }
  }
  if (!anyGain) {
    bestAlign.first.noShift = true;
    bestAlign.second.noAlignment = true;
  }
}

void TERAligner::performShift(const std::vector<SimpleWord>& words, int start, int end, int newloc,
                       std::vector<SimpleWord>& p) {
  const int last = static_cast<int>(words.size()) - 1;
  p.clear();
  auto append = [&](int from, int to) {
    to = std::min(to, last);
    if (from <= to) p.insert(p.end(), words.begin() + from, words.begin() + to + 1);
  };
  if (newloc == -1) {
    append(start, end);
    append(0, start - 1);
    append(end + 1, last);
  } else if (newloc < start) {
    append(0, newloc);
    append(start, end);
    append(newloc + 1, start - 1);
    append(end + 1, last);
  } else if (newloc > end) {
    append(0, start - 1);
    append(end + 1, newloc);
    append(start, end);
    append(newloc + 1, last);
  } else {
    const int through = end + (newloc - start);
    append(0, start - 1);
    append(end + 1, through);
    append(start, end);
    append(through + 1, last);
  }
}
