#pragma once

#include <span>
#include <string>
#include <vector>

#include "stats/pValueCorrection.h"
#include "stats/pairComparisons.h"
#include "stats/results.h"

namespace quorvan {

enum class TableStyle { TEXT, MARKDOWN, LATEX };

// The cells of a score table in its style's escaping: the header, then a row per system, best
// first, each with the scores its metric cells show, for sorting.
struct ScoreRows {
  struct Row {
    std::vector<std::string> cells;
    std::vector<double> scores;
  };
  std::vector<std::string> header;
  std::vector<Row> rows;
  bool baselineColumn = false;
};

// One table of a run, as papers print it: a row per system, best first by the first metric; a
// column per metric whose cells hold the score, "± half-width" of its interval when there is one,
// and the ranking cluster when every pair was tested; a last column, with paired tests, that
// marks the baseline and, with "*", the systems that differ significantly from it under every
// metric.
class ScoreTable {
 public:
  ScoreTable(TableStyle style, int precision) : style(style), precision(precision) {}
  // comparisons: one per metric of the result, or empty when not every pair was tested.
  std::string write(const RunResult& result, std::span<const MetricComparisons> comparisons) const;
  ScoreRows rows(const RunResult& result, std::span<const MetricComparisons> comparisons) const;

 private:
  std::string cell(const RunResult& result, std::span<const MetricComparisons> comparisons,
                   size_t m, size_t j) const;
  std::string text(stringView_T name) const;
  std::vector<std::vector<std::string>> runsRows(const RunResult& result) const;
  // The rows (a header, then one per system) in the table's style.
  std::string render(const std::vector<std::vector<std::string>>& rows, size_t metrics,
                     bool baseline) const;

  TableStyle style;
  int precision;
};

}  // namespace quorvan
