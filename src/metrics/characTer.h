#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "metrics/editDistance.h"
#include "metrics/ngramNumbers.h"
#include "metrics/segmentMean.h"

namespace quorvan {

// CharacTER (Wang et al. 2016) as its published scorer computes it: the character edit distance
// of the hypothesis, after greedy word shifts towards the reference, plus the cost of those
// shifts, over the shifted hypothesis's length in characters, at most 1. Words are split at white
// space; nothing is folded beyond what the run folds. An empty side scores 1, an identical word
// list 0. One reference per segment.
class CharacTer : public SegmentMeanMetric {
 public:
  CharacTer();

  // Past this many words in the hypothesis a segment gets a warning: every shift step tries each
  // pair of equal words and scores each try with a word edit distance.
  static constexpr size_t LONG_SEGMENT = 200;

  void prepare(const Corpus& corpus, RunResources&) override;
  std::unique_ptr<MetricScratch> newScratch() const override;
  void computeStatistics(const SegmentInput& segment, MetricScratch* scratch,
                         double* stats) const override;
  bool lowerIsBetter() const override { return true; }
  std::string signatureField() const override { return "character"; }

  struct Scratch : MetricScratch {
    NgramNumbers numbers;
    string_T hypDecoded;  // the segment's texts, decoded: the word views point into them
    string_T refDecoded;
    std::vector<stringView_T> hypWords;
    std::vector<stringView_T> refWords;
    std::vector<uint32_t> hyp;
    std::vector<uint32_t> ref;
    std::vector<uint32_t> current;
    std::vector<uint32_t> trial;       // and the shifted hypothesis's characters, numbered
    std::vector<uint32_t> best;        // and the reference's characters, numbered
    std::vector<stringView_T> textOf;  // per number, a word's text
    PatternDistance refDistance;
    string_T shiftedText;
    string_T refText;
  };
  double segmentValue(stringView_T hypText, stringView_T refText, Scratch& work) const;

 private:
  // Applies the best shift while one lowers the word distance; returns that distance.
  void shiftGreedily(Scratch& work) const;
  // The cost of moving the words of work.hyp to where work.current has them.
  double shiftCost(const Scratch& work) const;
  // true when list a comes after list b in the order of their words' texts.
  static bool textAfter(std::span<const uint32_t> a, std::span<const uint32_t> b,
                        const Scratch& work);
};

}  // namespace quorvan
