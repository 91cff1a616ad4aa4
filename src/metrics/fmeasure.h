#pragma once

#include "../metric.h"

// The weighted harmonic mean of clipped word precision P and recall R against the
// reference with the most matches: (p + r)PR / (pP + rR) for the weight text "p,r".
class Fmeasure : public UnigramMetric {
 public:
  // Throws BAD_PARAM unless params is two positive integers separated by one comma.
  explicit Fmeasure(const char* params);
  std::unique_ptr<MetricInfo> getNewMetricInfo() override;
  void updateSentenceLevelCount(int candLength, int clipCount, int clipRefLength, int distCount,
                                int distRefLength, int sentenceNumber,
                                int candidateNumber) override;

  double computeRating(int matchCount, int candLength, double refLength) const;

 private:
  int precisionRatio = 1;
  int recallRatio = 1;
};

class FmeasureMetricInfo : public UnigramMetricInfo {
 public:
  using UnigramMetricInfo::UnigramMetricInfo;
  void computeRating() override;
  void updateSentenceLevelMetricInfo(double refLength, int candWords, int count,
                                     int sentenceCount) override;

 private:
  const Fmeasure& fmeasure() const { return *static_cast<const Fmeasure*>(parentMetric); }

  int matchCount = 0;
  int candSize = 0;
  int refLength = 0;
};
