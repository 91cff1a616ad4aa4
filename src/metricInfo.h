#pragma once

#include <vector>

class Metric;

// The score of one candidate system (or of one bootstrap sample of it) under one metric.
class MetricInfo {
 public:
  explicit MetricInfo(Metric* parent) : parentMetric(parent) {}
  virtual ~MetricInfo() = default;
  virtual void computeRating() = 0;

  double getMTrating() const { return MTrating; }
  double getSegmentMTrating() const { return segmentMTrating; }
  double getLowerMTrating() const { return lowerMTrating; }
  double getUpperMTrating() const { return upperMTrating; }
  void setLowerMTrating(double value) { lowerMTrating = value; }
  void setUpperMTrating(double value) { upperMTrating = value; }

 protected:
  double MTrating = 0;
  double segmentMTrating = 0;
  double lowerMTrating = 0;
  double upperMTrating = 0;
  Metric* parentMetric;
};

// Ascending by total rating.
inline bool compareMetricInfo(const MetricInfo* mI1, const MetricInfo* mI2) {
  return mI1->getMTrating() < mI2->getMTrating();
}

class NgramMetricInfo : public MetricInfo {
 public:
  using MetricInfo::MetricInfo;
  // matched[n-1]: the segment's clipped matches of order n as the metric sums them.
  virtual void updateSentenceLevelMetricInfo(double refLength, int candWords,
                                             const std::vector<double>& matched,
                                             int sentenceCount) = 0;

 protected:
  // The number of n-grams in a sentence of candWords words.
  static int ngramsIn(int candWords, int n) { return candWords >= n ? candWords - n + 1 : 0; }
};

class UnigramMetricInfo : public MetricInfo {
 public:
  using MetricInfo::MetricInfo;
  virtual void updateSentenceLevelMetricInfo(double refLength, int candWords, int count,
                                             int sentenceCount) = 0;
};

class DistanceMetricInfo : public MetricInfo {
 public:
  using MetricInfo::MetricInfo;
  virtual void updateSentenceLevelMetricInfo(double distance, int refLength, double extra,
                                             int sentenceCount) = 0;
};
