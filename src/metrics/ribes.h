#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "metrics/ngramNumbers.h"
#include "metrics/segmentMean.h"

namespace quorvan {

// RIBES 1.03.1 (Isozaki et al. 2010), as its official scorer computes it: the normalized
// Kendall's tau of the word order of the hypothesis words aligned to the reference, times the
// unigram precision to the power 0.25 and a brevity penalty to the power 0.10. Words are split at
// white space, folded as the run folds them. Several references: the best one. Corpus: the mean
// of the segment scores.
//
// An empty reference is refused, unless skipEmpty: then empty references are passed over and a
// segment whose references are all empty is left out of the mean.
class Ribes : public SegmentMeanMetric {
 public:
  explicit Ribes(bool skipEmpty = false);

  // Past this many words in the hypothesis a segment gets a warning: a repeated word is aligned
  // by trying ever wider contexts, each counted on both sides.
  static constexpr size_t LONG_SEGMENT = 500;

  void prepare(const Corpus& corpus, RunResources& resources) override;
  std::unique_ptr<MetricScratch> newScratch() const override;
  void computeStatistics(const SegmentInput& segment, MetricScratch* scratch,
                         double* stats) const override;
  std::string signatureField() const override;

  struct Scratch : MetricScratch {
    NgramNumbers numbers;
    string_T text;  // the text being numbered, decoded
    std::vector<stringView_T> words;
    std::vector<uint32_t> hyp;
    std::vector<uint32_t> ref;
    std::vector<size_t> aligned;
  };
  // The score of hyp against one non-empty ref, both word numbers.
  static double segmentValue(std::span<const uint32_t> hyp, std::span<const uint32_t> ref,
                             std::vector<size_t>& aligned);
  // The reference position each hypothesis word is aligned to, in hypothesis order; unaligned
  // words are left out. A word found once on each side aligns directly; otherwise the shortest
  // context of neighbours, first to the left then to the right, that makes it unique on both
  // sides decides.
  static void align(std::span<const uint32_t> hyp, std::span<const uint32_t> ref,
                    std::vector<size_t>& aligned);

 private:
  bool skipEmpty;
};

}  // namespace quorvan
