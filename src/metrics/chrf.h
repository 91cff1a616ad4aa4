#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "metrics/chrfPasses.h"
#include "metrics/metric.h"
#include "metrics/ngramNumbers.h"

namespace quorvan {

// The references of one segment, numbered once for every candidate compared with them: their n-gram
// numbers and, per reference, how often each number occurs.
struct ChrFReferences {
  NgramNumbers numbers;
  // Per reference, per number; the first lengths.size() are the segment's, and the rest are kept
  // for the next segment's.
  std::vector<std::vector<uint32_t>> counts;
  std::vector<size_t> lengths;  // per reference, in units
  // The numbers of the 1-grams of units below SMALL_UNITS (ASCII characters, the first words),
  // which a candidate finds without a search.
  static constexpr uint32_t SMALL_UNITS = 128;
  std::array<uint32_t, SMALL_UNITS> smallUnigrams{};

  void clear();
  size_t bytes() const;
};

// The numbered references of one segment, known by the views of their texts (texts never change
// during a run).
struct ChrFSegmentReferences {
  std::vector<std::string_view> texts;
  ChrFReferences chars;
  ChrFReferences words;
  NgramNumbers wordNumbers;  // the references' words, as paths of code points

  bool holds(const vectSb& refs) const;
  size_t bytes() const { return chars.bytes() + words.bytes() + wordNumbers.bytes(); }
};

// One thread's buffers, the references numbered last among them: they are reused as long as the
// next segment has the same reference texts, as every system's segment i has.
struct ChrFScratch : MetricScratch {
  ChrFSegmentReferences references;
  string_T decoded;
  std::vector<uint32_t> units;
  std::vector<uint32_t> prefixes;
  std::vector<uint32_t> ids;
  std::vector<uint32_t> alive;             // places of the candidate whose n-gram a reference has
  std::vector<uint32_t> used;              // per number
  std::vector<double> refStats;            // per reference, the statistics
  std::vector<std::string_view> refTexts;  // for the passes
  ChrFPasses passes;                       // for segments too long for one table
};

// chrF: the F-score of character n-grams of orders 1..c and, when w > 0 (chrF++), word n-grams of
// orders 1..w, precision and recall averaged over the orders, recall weighted beta times as much as
// precision. Segments are read as text, before any tokenizer: characters are code points with white
// space removed (kept, but for trailing white space, with keepWhiteSpace); words are white-space
// separated, with one leading or trailing ASCII punctuation mark split off.
//
// Statistics: per order, character orders 1..c then word orders 1..w, the candidate's n-grams, the
// reference's n-grams and the clipped matches, all of the reference with the best segment score
// (the first among equals). An order in which that reference has no n-gram counts nothing.
class ChrF : public Metric {
 public:
  // "c,w,b" with any trailing items left out (defaults 6, 0, 2); throws BAD_PARAM when an item is
  // not a whole number, an order exceeds MAX_ORDER, or both orders are 0.
  explicit ChrF(const char* settingsText);

  static constexpr int MAX_ORDER = 100;

  void setKeepWhiteSpace(bool keep) { keepWhiteSpace = keep; }
  // Scores as the Python scorers do with eps smoothing (see chrfEpsSmoothedScore), which also
  // chooses the best reference of a segment.
  void setEpsSmoothing(bool smooth) { epsSmoothing = smooth; }
  int getCharOrder() const { return charOrder; }
  int getWordOrder() const { return wordOrder; }
  int getBeta() const { return beta; }

  unsigned translationKind() const override { return SEGMENT_TEXT; }
  size_t statisticsSize() const override { return 3 * static_cast<size_t>(orders()); }
  std::unique_ptr<MetricScratch> newScratch() const override;
  void computeStatistics(const SegmentInput& segment, MetricScratch* scratch,
                         double* stats) const override;
  double score(const double* sums) const override;
  Details details(const double* sums) const override;
  // "chrf:c,w,b", with ",whitespace" when white space is kept, ",eps" with eps smoothing.
  std::string signatureField() const override;

 private:
  int orders() const { return charOrder + wordOrder; }
  // The average precision and recall over the orders where both counts are non-zero; false when
  // there is no such order.
  bool averages(const double* sums, double& precision, double& recall) const;

  // The code points of the UTF-8 text that count as characters, in work.units.
  void charUnits(std::string_view text, ChrFScratch& work) const;
  // Words new to wordNumbers get numbers.
  void wordUnits(stringView_T chars, NgramNumbers& wordNumbers, ChrFScratch& work) const;
  // Words new to wordNumbers are ABSENT.
  void wordUnits(stringView_T chars, const NgramNumbers& wordNumbers, ChrFScratch& work) const;
  // The segment's references numbered, by the candidate before or now.
  const ChrFSegmentReferences& referencesOf(const vectSb& refs, ChrFScratch& work) const;
  void numberReferences(const vectSb& refs, ChrFSegmentReferences& numbered,
                        ChrFScratch& work) const;
  // Adds the n-grams of orders 1..maxOrder of work.units to the references' numbers and counts.
  void numberReference(ChrFReferences& level, int maxOrder, ChrFScratch& work) const;
  // The candidate's counts of orders 1..maxOrder (its units in work.units) against every reference
  // of level: reference r's go to work.refStats from r * width + offset.
  void compareCandidate(const ChrFReferences& level, int maxOrder, size_t offset,
                        ChrFScratch& work) const;

  int charOrder = 6;
  int wordOrder = 0;
  int beta = 2;
  bool keepWhiteSpace = false;
  bool epsSmoothing = false;
};

}  // namespace quorvan
