#include "ter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <stdexcept>

#include "../quorvan.h"

TER::TER()
    : S(static_cast<size_t>(MATRIX_SIZE) * MATRIX_SIZE, 0),
      P(static_cast<size_t>(MATRIX_SIZE) * MATRIX_SIZE, 0),
      possShifts(MAX_SHIFT_SIZE + 1) {
  name = U"TER";
}

std::unique_ptr<MetricInfo> TER::getNewMetricInfo() {
  return std::make_unique<TERMetricInfo>(this);
}

void TER::updateSentenceLevelCount(SentenceBlock<SimpleWord>* cand, const vectSb& refSent,
                                   int sentenceNumber, int candidateNumber) {
  setHypothesis(cand->words);
  totalBestAlign.noAlignment = true;
  for (const auto* reference : refSent) {
    setReference(reference->words);
    curAlign.noAlignment = true;
    minEditDist(hyp, curAlign);
    curAlign.afterShift = hyp;
    curHyp = hyp;
    int editCost = 0;
    while (true) {
      calcBestShift(curHyp, curAlign, bestAlignPair);
      if (bestAlignPair.first.noShift) break;
      editCost += static_cast<int>(bestAlignPair.first.cost);
      std::swap(curAlign, bestAlignPair.second);
      curHyp = curAlign.afterShift;
    }
    const int total = editCost + curAlign.numEdits;
    if (totalBestAlign.noAlignment || total < totalBestAlign.numEdits) {
      totalBestAlign.afterShift = curAlign.afterShift;
      totalBestAlign.alignment = curAlign.alignment;
      totalBestAlign.numEdits = total;
      totalBestAlign.noAlignment = false;
      totalBestAlign.numWords = curAlign.numWords;
    } else if (total == totalBestAlign.numEdits) {
      totalBestAlign.numWords = std::max(totalBestAlign.numWords, curAlign.numWords);
    }
  }
  const int candLength = static_cast<int>(hyp.size());
  updateRecords<TERMetricInfo>(sentenceNumber, candidateNumber,
                               [&](TERMetricInfo& record, int count) {
                                 record.updateSentenceLevelMetricInfo(
                                     totalBestAlign.numEdits, candLength,
                                     totalBestAlign.numWords, count);
                               });
}

void TER::setReference(const std::vector<SimpleWord>& words) {
  ref = words;
  buildWordMatches();
}

void TER::minEditDist(const std::vector<SimpleWord>& curHyp, Alignment& curAlign) {
  curAlign.numEdits = editDistance(curHyp, std::numeric_limits<int>::max());
  traceBack(static_cast<int>(curHyp.size()), curAlign.alignment);
  curAlign.numWords = static_cast<int>(ref.size());
}

void TER::ensureRoom(size_t refLength, size_t hypLength) {
  if (refLength + 1 <= matrixSize && hypLength + 1 <= matrixSize) return;
  matrixSize = std::max(refLength, hypLength) + 26;
  S.assign(matrixSize * matrixSize, 0);
  P.assign(matrixSize * matrixSize, 0);
}

// The beam search over the cost matrix, one hypothesis position (column) at a time. Ties
// keep the move written first: the diagonal and the insertion from the previous column,
// then the deletion within the column.
int TER::editDistance(const std::vector<SimpleWord>& curHyp, int limit) {
  const int R = static_cast<int>(ref.size());
  const int H = static_cast<int>(curHyp.size());
  ensureRoom(ref.size(), curHyp.size());
  const size_t column = static_cast<size_t>(R) + 1;
  std::fill_n(costColumn(0), column, -1);
  std::memset(pathColumn(0), '0', column);
  costColumn(0)[0] = 0;

  int lastBest = INF;
  int currentBest = INF;
  int firstGood = 0;
  int curLastGood = 0;
  for (int j = 0; j <= H; ++j) {
    int* sc = costColumn(j);
    char* pc = pathColumn(j);
    int* sn = nullptr;
    char* pn = nullptr;
    if (j < H) {
      sn = costColumn(j + 1);
      pn = pathColumn(j + 1);
      std::fill_n(sn, column, -1);
      std::memset(pn, '0', column);
    }
    const SimpleWord hypWord = j < H ? curHyp[j] : nullptr;
    int lastGood = curLastGood;
    curLastGood = -1;
    int currentFirstGood = -1;
    // No path through this column costs less than its cheapest cell plus the
    // difference of the remaining lengths.
    int bound = std::numeric_limits<int>::max();
    for (int i = firstGood; i <= R && i <= lastGood; ++i) {
      const int score = sc[i];
      if (score < 0) continue;
      if (j < H && score > lastBest + BEAM_WIDTH) continue;
      if (currentFirstGood == -1) currentFirstGood = i;
      if (i < R && j < H) {
        if (ref[i] == hypWord) {
          if (sn[i + 1] == -1 || score < sn[i + 1]) {
            sn[i + 1] = score;
            pn[i + 1] = ' ';
          }
          currentBest = std::min(currentBest, score);
        } else {
          const int cost = score + 1;
          if (sn[i + 1] < 0 || cost < sn[i + 1]) {
            sn[i + 1] = cost;
            pn[i + 1] = 'S';
            currentBest = std::min(currentBest, cost);
          }
        }
      }
      curLastGood = i + 1;
      if (j < H) {
        const int iCost = score + 1;
        if (sn[i] < 0 || iCost < sn[i]) {
          sn[i] = iCost;
          pn[i] = 'I';
        }
      }
      if (i < R) {
        const int dCost = score + 1;
        if (sc[i + 1] < 0 || dCost < sc[i + 1]) {
          sc[i + 1] = dCost;
          pc[i + 1] = 'D';
          if (i >= lastGood) lastGood = i + 1;
        }
      }
      bound = std::min(bound, score + std::abs((R - i) - (H - j)));
    }
    lastBest = currentBest;
    currentBest = INF;
    firstGood = currentFirstGood;
    if (j < H && bound > limit) return limit + 1;
  }
  return costColumn(H)[R];
}

void TER::traceBack(int hypLength, std::vector<char>& alignment) const {
  alignment.clear();
  int i = static_cast<int>(ref.size());
  int j = hypLength;
  while (i > 0 || j > 0) {
    const char letter = pathColumn(j)[i];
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

double TER::computeRating(int numWords, int numEdits) {
  if (numWords <= 0) return numEdits > 0 ? 1.0 : 0.0;
  return std::min(static_cast<double>(numEdits) / numWords, 1.0);
}

void TERMetricInfo::updateSentenceLevelMetricInfo(double edits, int, double numRefWords,
                                                  int sentenceCount) {
  const int refWords = static_cast<int>(numRefWords);
  const int segmentEdits = static_cast<int>(edits);
  numWords += refWords * sentenceCount;
  numEdits += sentenceCount * segmentEdits;
  if (segmentRatingsWanted()) segmentMTrating = TER::computeRating(refWords, segmentEdits);
}

void TERMetricInfo::computeRating() { MTrating = TER::computeRating(numWords, numEdits); }
