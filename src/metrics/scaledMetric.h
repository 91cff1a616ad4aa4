#pragma once

#include <memory>

#include "metrics/metric.h"

namespace quorvan {

// A metric whose scores (totals, segments, samples) are its inner metric's times a factor, for
// reports on the 0-100 scale of the Python scorers. Statistics and details stay the inner
// metric's, so every aggregate is still a sum of the same vectors.
class ScaledMetric : public Metric {
 public:
  ScaledMetric(std::unique_ptr<Metric> inner, double factor)
      : inner(std::move(inner)), factor(factor) {
    name = this->inner->getName();
  }

  unsigned translationKind() const override { return inner->translationKind(); }
  int countsOrder() const override { return inner->countsOrder(); }
  void prepare(const Corpus& corpus, RunResources& resources) override {
    inner->prepare(corpus, resources);
  }
  bool preparesPerWindow() const override { return inner->preparesPerWindow(); }
  int fitPasses() const override { return inner->fitPasses(); }
  void startFit(RunResources& resources) override { inner->startFit(resources); }
  void fitWindow(int pass, const Corpus& window, RunResources& resources) override {
    inner->fitWindow(pass, window, resources);
  }
  void finishFit(RunResources& resources) override { inner->finishFit(resources); }
  size_t statisticsSize() const override { return inner->statisticsSize(); }
  std::unique_ptr<MetricScratch> newScratch() const override { return inner->newScratch(); }
  void computeStatistics(const SegmentInput& segment, MetricScratch* scratch,
                         double* stats) const override {
    inner->computeStatistics(segment, scratch, stats);
  }
  double score(const double* sums) const override { return factor * inner->score(sums); }
  double segmentScore(const double* stats) const override {
    return factor * inner->segmentScore(stats);
  }
  bool lowerIsBetter() const override { return inner->lowerIsBetter(); }
  Details details(const double* sums) const override { return inner->details(sums); }
  std::string signatureField() const override { return inner->signatureField(); }

 private:
  std::unique_ptr<Metric> inner;
  double factor;
};

}  // namespace quorvan
