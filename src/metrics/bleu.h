#pragma once

#include <span>
#include <vector>

#include "../metric.h"

// Corpus BLEU: the geometric mean of the clipped n-gram precisions of the listed orders
// times a brevity penalty against the closest reference lengths.
class Bleu : public NgramMetric {
 public:
  explicit Bleu(const char* ngramsInput);
  std::unique_ptr<MetricInfo> getNewMetricInfo() override;
  // The reference length closest to candCount; the shorter one of two equally close.
  int getRefCount(int candCount, const vectSb& refs) override;

  double computeRating(std::span<const int> found, std::span<const int> total, int candLength,
                       double refLength) const;

 protected:
  void sumMatchesByOrder(const std::vector<int>& clipCount,
                         const std::vector<NgramPattern>& patterns,
                         std::vector<double>& matched) override;
};

class BleuMetricInfo : public NgramMetricInfo {
 public:
  BleuMetricInfo(Bleu* parent, int maxNgramLength);
  void computeRating() override;
  void updateSentenceLevelMetricInfo(double refLength, int candWords,
                                     const std::vector<double>& matched,
                                     int sentenceCount) override;

 private:
  const Bleu& bleu() const { return *static_cast<const Bleu*>(parentMetric); }

  std::vector<int> ngramValuesFound;
  std::vector<int> ngramValuesTotal;
  int candWordCount = 0;
  int refWordCount = 0;
};
