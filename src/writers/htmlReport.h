#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "stats/analysis/analysis.h"
#include "stats/results.h"
#include "writers/reportHeader.h"

namespace quorvan {

// The analysis as one self-contained HTML5 page: inline style, inline SVG charts and a
// small inline script for sorting, filtering and the LaTeX of each table and chart;
// nothing is loaded from anywhere. Every text from the input is escaped.
class HtmlReport {
 public:
  // The page stays under this size: the per-segment view shows as many segments as fit.
  static constexpr size_t MAX_BYTES = size_t{20} << 20;

  // precision: significant digits of the score table, as the text report's.
  explicit HtmlReport(size_t maxBytes = MAX_BYTES, int precision = 4)
      : maxBytes(maxBytes), precision(precision) {}
  std::string write(const RunResult& result, const Analysis& analysis,
                    const ReportHeader& header) const;

 private:
  size_t maxBytes;
  int precision;
};

// Text for HTML content and attribute values: markup characters as references, control
// characters (but tab and line feed) as U+FFFD.
std::string htmlEscape(std::string_view text);
// Text for a LaTeX snippet of the page, control characters left out.
std::string latexEscape(std::string_view text);

}  // namespace quorvan
