#pragma once

#include <span>
#include <string>
#include <vector>

#include "stats/pValueCorrection.h"
#include "stats/pairComparisons.h"
#include "stats/results.h"

namespace quorvan {

// The text report's sections for every pair of systems, one per test: per metric the systems
// best first with rank, cluster and score, then a mark for each better-ranked system, "*" where
// this one is significantly worse (adjusted p < 0.05), "." where not; and, when asked, the share
// of human judgements that agree with each difference.
class PairMatrix {
 public:
  // names: as the report shows them, padded to width.
  PairMatrix(std::vector<string_T> names, size_t width, int precision)
      : names(std::move(names)), width(width), precision(precision) {}

  void writeTest(std::string& out, const RunResult& result,
                 std::span<const MetricComparisons> comparisons, Correction correction,
                 bool bootstrap) const;
  // Only the metrics with a human-agreement curve; nothing when there is none.
  void writeHumanAgreement(std::string& out, const RunResult& result,
                           std::span<const MetricComparisons> comparisons) const;

 private:
  void writeRowStart(std::string& out, const MetricResults& metric, const MetricComparisons& pairs,
                     size_t j) const;

  std::vector<string_T> names;
  size_t width;
  int precision;
};

}  // namespace quorvan
