#include "bleu.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "../support.h"

Bleu::Bleu(const char* ngramsInput) : NgramMetric(ngramsInput) {
  name = U"BLEU";
  if (std::string_view(ngramsInput) != "1-4") name += U"_" + adjustType(ngramsInput);
}

std::unique_ptr<MetricInfo> Bleu::getNewMetricInfo() {
  return std::make_unique<BleuMetricInfo>(this, maxNgramLength);
}

int Bleu::getRefCount(int candCount, const vectSb& refs) {
  int dist = static_cast<int>(refs.front()->words.size()) - candCount;
  for (const auto* ref : refs) {
    int d = static_cast<int>(ref->words.size()) - candCount;
    if (std::abs(d) < std::abs(dist)) dist = d;
    if (std::abs(d) == std::abs(dist) && dist > 0) dist = d;
  }
  return candCount + dist;
}

void Bleu::sumMatchesByOrder(const std::vector<int>& clipCount,
                             const std::vector<NgramPattern>& patterns,
                             std::vector<double>& matched) {
  for (size_t k = 0; k < patterns.size(); ++k) {
    if (patterns[k].length > static_cast<unsigned>(maxNgramLength)) break;  // sorted by length
    matched[patterns[k].length - 1] += clipCount[k];
  }
}

// Orders without any match are left out of the mean, as if their precision were 1; the
// mean divides by the largest order, not by the number of orders listed.
double Bleu::computeRating(std::span<const int> found, std::span<const int> total,
                           int candLength, double refLength) const {
  if (candLength == 0 || refLength == 0) return 0;
  double sum = 0;
  bool used = false;
  for (int n : ngrams) {
    if (found[n - 1] == 0) continue;
    sum += std::log(static_cast<double>(found[n - 1]) / total[n - 1]);
    used = true;
  }
  if (!used) return 0;
  double rating = std::exp(sum / maxNgramLength);
  if (refLength > candLength) rating *= std::exp(1 - refLength / candLength);
  return rating;
}

BleuMetricInfo::BleuMetricInfo(Bleu* parent, int maxNgramLength)
    : NgramMetricInfo(parent), ngramValuesFound(maxNgramLength), ngramValuesTotal(maxNgramLength) {}

void BleuMetricInfo::updateSentenceLevelMetricInfo(double refLength, int candWords,
                                                   const std::vector<double>& matched,
                                                   int sentenceCount) {
  const int w = sentenceCount;
  const auto maxN = static_cast<int>(ngramValuesFound.size());
  refWordCount += w * static_cast<int>(refLength);
  candWordCount += w * candWords;
  for (int n = 1; n <= maxN; ++n) {
    ngramValuesFound[n - 1] += w * static_cast<int>(matched[n - 1]);
    ngramValuesTotal[n - 1] += w * ngramsIn(candWords, n);
  }
  if (segmentRatingsWanted()) {
    std::array<int, NgramMetric::MAX_NGRAM_ORDER> found;
    std::array<int, NgramMetric::MAX_NGRAM_ORDER> total;
    for (int n = 1; n <= maxN; ++n) {
      found[n - 1] = static_cast<int>(matched[n - 1]);
      total[n - 1] = ngramsIn(candWords, n);
    }
    segmentMTrating = bleu().computeRating(found, total, candWords, refLength);
  }
}

void BleuMetricInfo::computeRating() {
  MTrating = bleu().computeRating(ngramValuesFound, ngramValuesTotal, candWordCount, refWordCount);
}
