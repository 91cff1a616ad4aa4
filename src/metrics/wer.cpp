#include "wer.h"

#include <algorithm>

WER::WER() { name = U"WER"; }

void WER::initialize() {
  if (computeWER && previousRow.empty()) initDistanceTable();
}

void WER::initDistanceTable() {
  size_t maxRefLength = 1;
  for (const vectSb& segment : references) {
    for (const auto* ref : segment) maxRefLength = std::max(maxRefLength, ref->words.size());
  }
  previousRow.assign(maxRefLength, 0);
  currentRow.assign(maxRefLength, 0);
}

std::unique_ptr<MetricInfo> WER::getNewMetricInfo() {
  return std::make_unique<WERMetricInfo>(this);
}

// Row i holds the distances of the first i+1 candidate words to every reference prefix;
// the first row and column count a leading mismatch up to the first shared word.
int WER::computeDistance(const SentenceBlock<SimpleWord>& cand,
                         const SentenceBlock<SimpleWord>& ref) {
  const size_t m = cand.words.size();
  const size_t n = ref.words.size();
  if (m == 0) return static_cast<int>(n);
  if (n == 0) return static_cast<int>(m);
  if (previousRow.size() < n) {
    previousRow.resize(n);
    currentRow.resize(n);
  }
  const size_t firstRefWordInCand = cand.getPosition(ref.words[0]);
  const size_t firstCandWordInRef = ref.getPosition(cand.words[0]);
  int* previous = previousRow.data();
  int* current = currentRow.data();
  for (size_t j = 0; j < n; ++j) previous[j] = static_cast<int>(j) + (j < firstCandWordInRef);
  for (size_t i = 1; i < m; ++i) {
    const SimpleWord candWord = cand.words[i];
    current[0] = static_cast<int>(i) + (i < firstRefWordInCand);
    for (size_t j = 1; j < n; ++j) {
      int diagonal = previous[j - 1] + (candWord == ref.words[j] ? 0 : 1);
      current[j] = std::min({diagonal, current[j - 1] + 1, previous[j] + 1});
    }
    std::swap(previous, current);
  }
  return previous[n - 1];
}

double WER::computeRating(double distance, int refLength) {
  if (refLength == 0) return 1.0;
  return distance < refLength ? distance / refLength : 1.0;
}

void WER::updateSentenceLevelCount(SentenceBlock<SimpleWord>* cand, const vectSb& refSent,
                                   int sentenceNumber, int candidateNumber) {
  size_t longestRef = 0;
  for (const auto* ref : refSent) longestRef = std::max(longestRef, ref->words.size());
  int distance = static_cast<int>(std::max(cand->words.size(), longestRef));
  int refLen = 0;
  for (const auto* ref : refSent) {
    int tmpDist = computeDistance(*cand, *ref);
    int length = static_cast<int>(ref->words.size());
    if (tmpDist < distance) {
      distance = tmpDist;
      refLen = length;
    } else if (tmpDist == distance) {
      refLen = std::max(refLen, length);
    }
  }
  updateRecords<WERMetricInfo>(sentenceNumber, candidateNumber, [&](WERMetricInfo& record, int count) {
    record.updateSentenceLevelMetricInfo(distance, refLen, 0, count);
  });
}

void WERMetricInfo::updateSentenceLevelMetricInfo(double dist, int refLen, double,
                                                  int sentenceCount) {
  distance += sentenceCount * static_cast<int>(dist);
  refLength += refLen * sentenceCount;
  if (segmentRatingsWanted()) segmentMTrating = WER::computeRating(dist, refLen);
}

void WERMetricInfo::computeRating() { MTrating = WER::computeRating(distance, refLength); }
