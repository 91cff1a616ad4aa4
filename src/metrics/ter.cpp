#include "ter.h"

#include <algorithm>
#include <iostream>
#include <limits>
#include <stdexcept>

TERAligner::TERAligner()
    : S(static_cast<size_t>(MATRIX_SIZE) * MATRIX_SIZE, 0),
      P(S.size(), Letter::NONE),
      baseS(S.size(), 0),
      baseP(S.size(), Letter::NONE),
      suffixCost(S.size(), 0),
      possShifts(MAX_SHIFT_SIZE + 1) {
}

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

void TERAligner::setReference(std::span<const SimpleWord> words) {
  ref.assign(words.begin(), words.end());
  buildWordMatches();
}

void TERAligner::minEditDist(const std::vector<SimpleWord>& curHyp, Alignment& curAlign) {
  const int H = static_cast<int>(curHyp.size());
  curAlign.numEdits = beamSearch(curHyp, Run::FRESH, -1, H + 1, std::numeric_limits<int>::max());
  traceBack(H, -1, curAlign.alignment);
  curAlign.numWords = static_cast<int>(ref.size());
}

void TERAligner::ensureRoom(size_t refLength, size_t hypLength) {
  if (refLength + 1 <= matrixSize && hypLength + 1 <= matrixSize) return;
  matrixSize = std::max(refLength, hypLength) + 26;
  const size_t cells = matrixSize * matrixSize;
  S.assign(cells, 0);
  P.assign(cells, Letter::NONE);
  baseS.assign(cells, 0);
  baseP.assign(cells, Letter::NONE);
  suffixCost.assign(cells, 0);
}

// The beam walks the columns (hypothesis positions) in order. Ties keep the move written
// first: the diagonal and the insertion from the previous column, then the deletion
// within the column. A resumed run repeats the base run's loop over column `from`, which
// writes nothing into that column, only into the next.
int TERAligner::beamSearch(const std::vector<SimpleWord>& curHyp, Run run, int from, int sameAfter,
                    int limit) {
  const int R = static_cast<int>(ref.size());
  const int H = static_cast<int>(curHyp.size());
  ensureRoom(ref.size(), curHyp.size());
  const size_t rows = static_cast<size_t>(R) + 1;
  const SimpleWord* refWords = ref.data();
  int* outS = run == Run::BASE ? baseS.data() : S.data();
  Letter* outP = run == Run::BASE ? baseP.data() : P.data();
  auto costAt = [&](int j) { return (j <= from ? baseS.data() : outS) + offset(j); };
  auto pathAt = [&](int j) { return (j <= from ? baseP.data() : outP) + offset(j); };

  int lastBest = INF;
  int currentBest = INF;
  int firstGood = 0;
  int curLastGood = 0;
  int first = 0;
  if (run == Run::RESUME) {
    first = from;
    firstGood = baseColumns[from].firstGood;
    curLastGood = baseColumns[from].lastGood;
    lastBest = baseColumns[from].lastBest;
  } else {
    std::fill_n(outS, rows, -1);
    std::fill_n(outP, rows, Letter::NONE);
    outS[0] = 0;
  }
  if (run == Run::BASE) baseColumns.resize(static_cast<size_t>(H) + 1);
  for (int j = first; j <= H; ++j) {
    int* sc = costAt(j);
    Letter* pc = pathAt(j);
    int* sn = nullptr;
    Letter* pn = nullptr;
    if (j < H) {
      sn = outS + offset(j + 1);
      pn = outP + offset(j + 1);
      std::fill_n(sn, rows, -1);
      std::fill_n(pn, rows, Letter::NONE);
    }
    if (run == Run::BASE) baseColumns[j] = {firstGood, 0, lastBest};
    const SimpleWord hypWord = j < H ? curHyp[j] : nullptr;
    // Past the moved words the rest of the hypothesis is that of the base run, whose
    // suffix costs bound what a path still pays; before, the words still to come of the
    // moved stretch cost at least the length difference, which puts the bound at a
    // shifted row of the first unmoved column.
    const int* suffix = nullptr;
    int suffixShift = 0;
    if (run == Run::RESUME) {
      suffix = suffixCost.data() + offset(std::max(j, sameAfter));
      suffixShift = std::max(sameAfter - j, 0);
    }
    int lastGood = curLastGood;
    curLastGood = -1;
    int currentFirstGood = -1;
    // The least that any path through this column costs in the end.
    int bound = std::numeric_limits<int>::max();
    for (int i = firstGood; i <= R && i <= lastGood; ++i) {
      const int score = sc[i];
      if (score < 0) continue;
      if (j < H && score > lastBest + BEAM_WIDTH) continue;
      if (currentFirstGood == -1) currentFirstGood = i;
      if (i < R && j < H) {
        // A match counts towards the column's best even when the cell keeps a lower cost.
        const bool match = refWords[i] == hypWord;
        const int cost = match ? score : score + 1;
        const bool better = sn[i + 1] < 0 || cost < sn[i + 1];
        if (better) {
          sn[i + 1] = cost;
          pn[i + 1] = match ? Letter::MATCH : Letter::SUB;
        }
        if (match || better) currentBest = std::min(currentBest, cost);
      }
      curLastGood = i + 1;
      if (j < H) {
        const int iCost = score + 1;
        if (sn[i] < 0 || iCost < sn[i]) {
          sn[i] = iCost;
          pn[i] = Letter::INS;
        }
      }
      if (i < R) {
        const int dCost = score + 1;
        if (sc[i + 1] < 0 || dCost < sc[i + 1]) {
          sc[i + 1] = dCost;
          pc[i + 1] = Letter::DEL;
          if (i >= lastGood) lastGood = i + 1;
        }
      }
      if (suffix != nullptr) {
        const int row = i + suffixShift;
        bound = std::min(bound, score + (row <= R ? suffix[row] : suffix[R] + (row - R)));
      }
    }
    if (run == Run::BASE) baseColumns[j].lastGood = lastGood;
    lastBest = currentBest;
    currentBest = INF;
    firstGood = currentFirstGood;
    if (j < H && bound > limit) return limit + 1;
  }
  return costAt(H)[R];
}

void TERAligner::computeSuffixCosts(const std::vector<SimpleWord>& h) {
  const int R = static_cast<int>(ref.size());
  const int H = static_cast<int>(h.size());
  int* last = suffixCost.data() + offset(H);
  for (int i = 0; i <= R; ++i) last[i] = R - i;
  for (int j = H - 1; j >= 0; --j) {
    int* col = suffixCost.data() + offset(j);
    const int* next = col + matrixSize;
    col[R] = H - j;
    for (int i = R - 1; i >= 0; --i) {
      col[i] = std::min({next[i + 1] + (ref[i] == h[j] ? 0 : 1), col[i + 1] + 1, next[i] + 1});
    }
  }
}

void TERAligner::traceBack(int hypLength, int from, std::vector<char>& alignment) const {
  alignment.clear();
  int i = static_cast<int>(ref.size());
  int j = hypLength;
  while (i > 0 || j > 0) {
    const char letter = static_cast<char>((j <= from ? baseP : P)[offset(j) + i]);
    if (letter == ' ' || letter == 'S') {
      --i;
      --j;
    } else if (letter == 'D') {
      --i;
    } else if (letter == 'I') {
      --j;
    } else {
      std::cerr << "Invalid path: " << letter << '\n';
      throw std::logic_error("TER.minEditDist: Invalid path");
    }
    alignment.push_back(letter);
  }
  std::reverse(alignment.begin(), alignment.end());
}

TER::TER() { name = U"TER"; }

std::unique_ptr<MetricScratch> TER::newScratch() const { return std::make_unique<TERAligner>(); }

void TER::computeStatistics(const SegmentInput& segment, MetricScratch* scratch,
                            double* stats) const {
  const auto [edits, refWords] =
      static_cast<TERAligner*>(scratch)->alignSegment(*segment.cand, *segment.refs);
  stats[0] = edits;
  stats[1] = refWords;
}

double TER::score(const double* sums) const {
  const double numEdits = sums[0];
  const double numWords = sums[1];
  if (numWords <= 0) return numEdits > 0 ? 1.0 : 0.0;
  return std::min(numEdits / numWords, 1.0);
}

Details TER::details(const double* sums) const {
  return {{"edits", sums[0]}, {"reference_length", sums[1]}};
}
