#pragma once

#include <optional>

#include "metrics/bleuSmoothing.h"
#include "metrics/metric.h"

namespace quorvan {

// Corpus BLEU: the geometric mean of the clipped n-gram precisions of the listed orders
// times a brevity penalty against the closest reference lengths.
//
// Statistics: per order n = 1..maxNgramLength the clipped matches, then per order the
// candidate n-grams, then the candidate length and the chosen reference length.
class Bleu : public NgramMetric {
 public:
  explicit Bleu(const char* ngramsInput);
  // The Python scorers' rule with this smoothing instead of ours, for every score; with
  // segmentEffectiveOrder, segment scores use effective order whatever smoothing says. Throws
  // BAD_PARAM unless the listed orders are 1..N.
  void setSmoothing(const BleuSmoothing& smoothing, bool segmentEffectiveOrder);
  // The reference length closest to candCount; the shorter one of two equally close.
  int getRefCount(int candCount, const vectSb& refs) const override;

  size_t statisticsSize() const override { return 2 * static_cast<size_t>(maxNgramLength) + 2; }
  void computeStatistics(const SegmentInput& segment, MetricScratch*, double* stats) const override;
  double score(const double* sums) const override;
  double segmentScore(const double* stats) const override;
  // The precision of each listed order, the brevity penalty, both lengths and their ratio.
  Details details(const double* sums) const override;
  // "bleu:1-4", then the smoothing when it is set: ",smooth:exp", ",eff" or ",eff:segments".
  std::string signatureField() const override;
  // exp(1 - ref / cand) for a candidate side shorter than the references, else 1.
  static double brevityPenalty(double candLength, double refLength);

  size_t matchesAt(int n) const { return static_cast<size_t>(n - 1); }
  size_t totalAt(int n) const { return static_cast<size_t>(maxNgramLength + n - 1); }
  size_t candLengthAt() const { return 2 * static_cast<size_t>(maxNgramLength); }
  size_t refLengthAt() const { return candLengthAt() + 1; }

 private:
  std::optional<BleuSmoothing> smoothing;
  bool segmentEffectiveOrder = false;
};

}  // namespace quorvan
