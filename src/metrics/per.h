#pragma once

#include "../metric.h"

// Position-independent error rate: the words left unmatched by the closest reference
// bag of words, over that reference's length.
class PER : public UnigramMetric {
 public:
  PER();
  std::unique_ptr<MetricInfo> getNewMetricInfo() override;
  void updateSentenceLevelCount(int candLength, int clipCount, int clipRefLength, int distCount,
                                int distRefLength, int sentenceNumber,
                                int candidateNumber) override;

  static double computeRating(double distance, int refLength);
};

class PERMetricInfo : public UnigramMetricInfo {
 public:
  using UnigramMetricInfo::UnigramMetricInfo;
  void computeRating() override;
  void updateSentenceLevelMetricInfo(double refLength, int candWords, int count,
                                     int sentenceCount) override;

 private:
  int distance = 0;
  int refCount = 0;
};
