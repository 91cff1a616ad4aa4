#pragma once

#include <utility>
#include <vector>

#include "../metric.h"

// General text matcher: the F-measure of a maximal matching of candidate words with the
// words of all references at once, where runs of consecutive matches weigh their length
// raised to the exponent.
class GTM : public DistanceMetric {
 public:
  explicit GTM(const char* exponentText);
  std::unique_ptr<MetricInfo> getNewMetricInfo() override;
  void updateSentenceLevelCount(SentenceBlock<SimpleWord>* cand, const vectSb& refSent,
                                int sentenceNumber, int candidateNumber) override;

  void initHitRuns(const std::vector<SimpleWord>& candWords,
                   const std::vector<SimpleWord>& refWords);
  void createRuns();
  double score(double maxHits);

  int p2i(int x, int y) const;
  std::pair<int, int> i2p(int h) const;
  bool canr(int h) const;
  int hitr(int h) const;
  int rightMost(int h) const;
  int runLength(int h1, int h2) const;

  static double computeRating(double segScore, int candSize, double refMean);
  double getExponent() const { return exponent; }
  SimpleWord getDelimiter() const { return delimiter; }
  // (start cell, length), in the order score visits them.
  const std::vector<std::pair<int, int>>& getRuns() const { return runs; }

 private:
  bool isHit(int h) const { return h >= 0 && h < static_cast<int>(hitCells.size()) && hitCells[h]; }

  double exponent;
  std::vector<int> hits;  // ascending cell indices
  int sizeX = 0;
  int sizeY = 0;
  int refNum = 0;
  std::vector<std::pair<int, int>> runs;
  string_T delimiterText = U"#Ref Delimiter#";
  SimpleWord delimiter = &delimiterText;

  std::vector<char> hitCells;
  std::vector<SimpleWord> ref;
  std::vector<char> xused;
  std::vector<char> yused;
};

class GTMMetricInfo : public DistanceMetricInfo {
 public:
  GTMMetricInfo(Metric* parent, double exponent)
      : DistanceMetricInfo(parent), exponent(exponent) {}
  void computeRating() override;
  void updateSentenceLevelMetricInfo(double segScore, int candSize, double refMean,
                                     int sentenceCount) override;

 private:
  double exponent;
  int candCount = 0;
  double refCount = 0;
  double matchCount = 0;
};
