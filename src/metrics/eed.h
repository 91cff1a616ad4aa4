#pragma once

#include <string>
#include <vector>

#include "metrics/segmentMean.h"

namespace quorvan {

// EED, the extended edit distance of Stanchev et al. (2019), as its published command line
// computes it: a character edit distance with jumps at the reference's blanks and a penalty for
// hypothesis characters aligned never or more than once, each segment in single precision, after
// that tool's English preprocessing with its quirks (see preprocess). Corpus: the mean of the
// segment scores. One reference per segment.
class Eed : public SegmentMeanMetric {
 public:
  Eed();

  // Past this many characters in either text a segment gets a warning: the distance table grows
  // with the product of the lengths.
  static constexpr size_t LONG_SEGMENT = 5000;

  void prepare(const Corpus& corpus, RunResources&) override;
  std::unique_ptr<MetricScratch> newScratch() const override;
  void computeStatistics(const SegmentInput& segment, MetricScratch* scratch,
                         double* stats) const override;
  bool lowerIsBetter() const override { return true; }
  std::string signatureField() const override { return "eed:en"; }

  // The English rules: trailing white space stripped; a blank before each . ! ? and comma;
  // white-space runs as one blank; "d . d" and "d , d" rejoined for decimal digits d; each of
  // the titles Dr Jr Prof Rev Gen Mr Mt Mrs Ms (tried in that order, anywhere, no word boundary)
  // with a blank and any one character after it becomes the title and a full stop (so "Dr Ellen"
  // becomes "Dr.llen"); "e . g ." and "i . e ." become "e.g.", "U . S ." becomes "U.S.".
  // spare is a buffer of the caller's.
  static void preprocess(stringView_T text, string_T& out, string_T& spare);

  struct Scratch : MetricScratch {
    string_T decoded;       // a segment's text as read
    string_T hypText;       // preprocessed
    std::string refSource;  // the reference as read that refText was made of
    string_T refText;
    string_T spare;
    string_T hyp;  // with a blank at each end
    string_T ref;
    std::vector<char_T> hypLanes;  // hyp laid out for the lanes of the vector table
    std::vector<float> startRow;
    std::vector<float> steps;  // a block of rows, step by step
    std::vector<float> nextSteps;
    std::vector<int> visits;
  };
  // The score of two preprocessed texts, the table's rows computed in the widest vectors the
  // processor has.
  static float distance(stringView_T hyp, stringView_T ref, Scratch& work);
  // The same in the vectors of four lanes that serve processors without wider ones.
  static float narrowDistance(stringView_T hyp, stringView_T ref, Scratch& work);
};

}  // namespace quorvan
