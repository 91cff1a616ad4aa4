#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "metrics/metric.h"

namespace quorvan {

// The word positions of one side of the grid that a taken run has used, as bits, so that
// a stretch of positions is checked 64 at a time.
class UsedPositions {
 public:
  void reset(int size);
  void mark(int from, int count);
  bool test(int pos) const { return (bits[pos >> 6] >> (pos & 63)) & 1; }
  // The 64 flags from pos on; positions past the end read as clear.
  uint64_t window(int pos) const;

 private:
  std::vector<uint64_t> bits;
};

// The working state of matching one candidate with its joined references.
//
// A hit is a cell (x, y) of the grid of reference positions x and candidate positions y
// whose words are equal; a run of length l from a hit h is l hits on the diagonal from h.
// Runs are taken greedily, longest first, ties by the start cell in the order of
// h = x + y * width; a run is taken when none of its positions is used, until maxHits
// words are matched, the last run cut to what is left. The runs are not listed: the grid
// is kept as its maximal diagonal chains of hits, visited by length, and what is left of
// a visited chain waits in a heap by (level, start cell), so that memory grows with the
// chains and time with the chains, the runs taken and the stretches split.
class GTMMatcher : public MetricScratch {
 public:
  struct TakenRun {
    int x;
    int y;
    double length;  // a fraction for a run cut at maxHits
    bool operator==(const TakenRun&) const = default;
  };

  // (sum of the taken lengths raised to the exponent) raised to 1 / exponent.
  double matchingSize(std::span<const SimpleWord> candWords, std::span<const SimpleWord> refWords,
                      double maxHits, double exponent);
  // The runs of the last matching, in the order they were taken.
  const std::vector<TakenRun>& takenRuns() const { return taken; }

  // The references of the segment joined by the delimiter; filled by GTM.
  std::vector<SimpleWord> ref;

 private:
  // Positions [x, x + length) of a chain that may still be free, waiting at a level: the
  // longest run the visit will look for in it. end is where its chain ends.
  struct Stretch {
    int x;
    int y;
    int length;
    int end;
    int level;
  };
  // The start of a maximal chain of hits; its length is where it is kept.
  struct Chain {
    int x;
    int y;
  };
  // For a heap whose top is the stretch visited first.
  struct Later {
    bool operator()(const Stretch& a, const Stretch& b) const;
  };

  bool takeCoveringRun(std::span<const SimpleWord> candWords, std::span<const SimpleWord> refWords);
  void findChains(std::span<const SimpleWord> candWords, std::span<const SimpleWord> refWords);
  bool nextStretch(Stretch& next);
  void takeLongRuns();
  void visitStretch(const Stretch& stretch);
  bool searchCutRun(int level, bool afterTaken, int afterX, int afterY);
  template <class Visit>
  void forEachChainLeft(Visit visit) const;
  void takeSingleHits(std::span<const SimpleWord> candWords);
  void take(int x, int y, int cells, double length);
  bool finished() const { return maxHits <= 0 || usedCells >= std::min(sizeX, sizeY); }

  int firstBlocked(int x, int y, int from, int limit) const;
  int firstFree(int x, int y, int from, int limit) const;
  void push(const Stretch& stretch);

  int sizeX = 0;
  int sizeY = 0;
  double maxHits = 0;
  double exponent = 1;
  double total = 0;
  int usedCells = 0;
  std::vector<TakenRun> taken;
  // The chains of two hits or more by length, each in start-cell order, visited from the
  // longest down; (chainLevel, chainIndex) is the next one.
  std::vector<std::vector<Chain>> chainsByLength;
  int longestChain = 0;
  int chainLevel = 0;
  size_t chainIndex = 0;
  // What is left of visited chains, a heap by Later.
  std::vector<Stretch> queue;
  UsedPositions xused;
  UsedPositions yused;
  // Reference positions ordered by word, then position: a candidate word's hits.
  std::vector<std::pair<SimpleWord, int>> refByWord;
  // The prefix table of the run searched for by takeCoveringRun.
  std::vector<int> borders;
};

// General text matcher: the F-measure of a maximal matching of candidate words with the
// words of all references at once, where runs of consecutive matches weigh their length
// raised to the exponent.
//
// Statistics: the matching size (matchSizeAt), the candidate length (candLengthAt), the mean
// reference length (refLengthAt).
class GTM : public DistanceMetric {
 public:
  // The exponent is the decimal number the text starts with, 1 for 0 or no number;
  // throws BAD_PARAM for an exponent below 1 or too large for a double.
  explicit GTM(const char* exponentText);
  size_t statisticsSize() const override { return refLengthAt() + 1; }
  std::unique_ptr<MetricScratch> newScratch() const override;
  void computeStatistics(const SegmentInput& segment, MetricScratch* scratch,
                         double* stats) const override;
  double score(const double* sums) const override;
  // The matching size, both lengths, precision and recall.
  Details details(const double* sums) const override;
  std::string signatureField() const override;

  double getExponent() const { return exponent; }
  SimpleWord getDelimiter() const { return delimiter; }

  static constexpr size_t matchSizeAt() { return 0; }
  static constexpr size_t candLengthAt() { return 1; }
  static constexpr size_t refLengthAt() { return 2; }

 private:
  double exponent;
  string_T delimiterText = U"#Ref Delimiter#";
  SimpleWord delimiter = &delimiterText;  // not interned, so it matches no word
};

}  // namespace quorvan
