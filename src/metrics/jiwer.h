#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "metrics/metric.h"
#include "metrics/ngramNumbers.h"

namespace quorvan {

// The hits and edits of one alignment of a reference with a hypothesis.
struct EditCounts {
  int hits = 0;
  int substitutions = 0;
  int deletions = 0;
  int insertions = 0;
};

// The error rates of the jiwer 4.0 Python package: WER (named WER_j, beside our WER), MER, WIL
// and WIP over words, and CER over characters. They read the segment's text: words are what is
// left between ASCII spaces once every run of two or more white-space characters is one space
// and the text is stripped (so a lone tab or no-break space joins its neighbours); characters
// are every code point of the stripped text, inner spaces included. One reference per segment.
//
// The counts come from one unit-cost Levenshtein alignment of reference and hypothesis, the one
// jiwer's edit operations give among the optimal ones (see align); MER and WIP depend on it.
//
// Statistics: hits, substitutions, deletions, insertions.
class JiwerRate : public Metric {
 public:
  enum class Measure { WER, MER, WIL, WIP, CER };
  explicit JiwerRate(Measure measure);

  // Past this many units on either side a segment gets a warning: its alignment table grows with
  // the product of the lengths.
  static constexpr size_t LONG_SEGMENT = 5000;

  unsigned translationKind() const override { return SEGMENT_TEXT; }
  // Refuses a corpus with several references per segment.
  void prepare(const Corpus& corpus, RunResources&) override;
  size_t statisticsSize() const override { return 4; }
  std::unique_ptr<MetricScratch> newScratch() const override;
  void computeStatistics(const SegmentInput& segment, MetricScratch* scratch,
                         double* stats) const override;
  double score(const double* sums) const override;
  bool lowerIsBetter() const override { return measure != Measure::WIP; }
  // The four counts and both lengths.
  Details details(const double* sums) const override;
  std::string signatureField() const override;

  // The common prefix and then the common suffix are hits; the rest is traced back from the
  // end of the distance table D (i over ref, j over hyp), taking the first rule that holds:
  // delete ref[i] if D[i][j] = D[i-1][j] + 1; insert hyp[j] if j >= 2 and
  // D[i][j-1] = D[i-1][j-1] - 1; else the diagonal. table is reused.
  static EditCounts align(std::span<const uint32_t> ref, std::span<const uint32_t> hyp,
                          std::vector<int>& table);

  struct Scratch : MetricScratch {
    NgramNumbers words;
    string_T refText;  // the segment's texts, decoded
    string_T hypText;
    std::vector<uint32_t> ref;
    std::vector<uint32_t> hyp;
    std::vector<int> table;
  };

 private:
  // The units of text (word numbers, or code points for CER) in units.
  void unitsOf(stringView_T text, Scratch& work, std::vector<uint32_t>& units) const;

  Measure measure;
};

}  // namespace quorvan
