#pragma once

#include <vector>

#include "../metric.h"

// Word error rate: edit distance to the closest reference over the chosen references' length.
class WER : public DistanceMetric {
 public:
  WER();
  void initialize() override;
  std::unique_ptr<MetricInfo> getNewMetricInfo() override;
  void updateSentenceLevelCount(SentenceBlock<SimpleWord>* cand, const vectSb& refSent,
                                int sentenceNumber, int candidateNumber) override;

  static int computeDistance(const SentenceBlock<SimpleWord>& cand,
                             const SentenceBlock<SimpleWord>& ref);
  using DistanceMetric::computeRating;
  static double computeRating(double distance, int refLength);

  static inline bool computeWER = false;

 private:
  static void initDistanceTable();
  // Two rows of the distance table suffice; sized once for the longest reference.
  static inline std::vector<int> previousRow;
  static inline std::vector<int> currentRow;
};

class WERMetricInfo : public DistanceMetricInfo {
 public:
  using DistanceMetricInfo::DistanceMetricInfo;
  void computeRating() override;
  void updateSentenceLevelMetricInfo(double dist, int refLen, double, int sentenceCount) override;

 private:
  int distance = 0;
  int refLength = 0;
};
