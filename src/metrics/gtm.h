#pragma once

#include <utility>
#include <vector>

#include "../metric.h"

// The working state of matching one candidate with its joined references: the hit cells
// of the word grid, the diagonal runs through them, and the words already used.
class GTMMatcher : public MetricScratch {
 public:
  void initHitRuns(const std::vector<SimpleWord>& candWords,
                   const std::vector<SimpleWord>& refWords);
  void createRuns();
  // The sum of run lengths raised to the exponent, taking runs longest first until
  // maxHits words are matched.
  double score(double maxHits, double exponent);

  int p2i(int x, int y) const;
  std::pair<int, int> i2p(int h) const;
  bool canr(int h) const;
  int hitr(int h) const;
  int rightMost(int h) const;
  int runLength(int h1, int h2) const;

  // (start cell, length), in the order score visits them.
  const std::vector<std::pair<int, int>>& getRuns() const { return runs; }
  // The references of the segment joined by the delimiter; filled by GTM.
  std::vector<SimpleWord> ref;

 private:
  bool isHit(int h) const { return h >= 0 && h < static_cast<int>(hitCells.size()) && hitCells[h]; }

  std::vector<int> hits;  // ascending cell indices
  int sizeX = 0;
  int sizeY = 0;
  std::vector<std::pair<int, int>> runs;
  std::vector<char> hitCells;
  std::vector<char> xused;
  std::vector<char> yused;
};

// General text matcher: the F-measure of a maximal matching of candidate words with the
// words of all references at once, where runs of consecutive matches weigh their length
// raised to the exponent.
//
// Statistics: the matching size, the candidate length, the mean reference length.
class GTM : public DistanceMetric {
 public:
  explicit GTM(const char* exponentText);
  size_t statisticsSize() const override { return 3; }
  std::unique_ptr<MetricScratch> newScratch() const override;
  void computeStatistics(const SegmentInput& segment, MetricScratch* scratch,
                         double* stats) const override;
  double score(const double* sums) const override;
  // The matching size, both lengths, precision and recall.
  Details details(const double* sums) const override;
  std::string signatureField() const override;

  double getExponent() const { return exponent; }
  SimpleWord getDelimiter() const { return delimiter; }

 private:
  double exponent;
  string_T delimiterText = U"#Ref Delimiter#";
  SimpleWord delimiter = &delimiterText;  // not interned, so it matches no word
};
