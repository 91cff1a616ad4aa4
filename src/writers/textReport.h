#pragma once

#include <string>

#include "stats/results.h"
#include "writers/reportHeader.h"

namespace quorvan {

// How the text report shows the results: the significant digits of its numbers, and
// whether each total's details follow its line and the signature ends the report.
struct TextOptions {
  int precision = 4;
  bool details = false;
  bool signature = false;
};

// The plain-text report: the header, every metric's total line for every system, a
// section per paired test, then, with segment scores, one block per segment and system.
class TextReport {
 public:
  explicit TextReport(TextOptions options) : options(options), precision(options.precision) {}
  std::string write(const RunResult& result, const ReportHeader& header) const;

 private:
  // The names as the report shows them, and the width of the system-name column.
  struct Names {
    std::vector<string_T> systems;
    size_t width;
    std::vector<string_T> metrics;
  };
  static Names namesOf(const RunResult& result);
  void writeTotals(std::string& out, const RunResult& result, const Names& names) const;
  void writeDetails(std::string& out, const MetricInfo& info) const;
  void writeRuns(std::string& out, const RunsResult& runs, const Names& names) const;
  void writeRunsPairs(std::string& out, const RunsResult& runs, const Names& names,
                      const std::vector<string_T>& systems, size_t width) const;
  void writeSegments(std::string& out, const RunResult& result, const Names& names) const;
  void writePairedTest(std::string& out, const RunResult& result, const Names& names,
                       bool bootstrap) const;
  void writePairedLine(std::string& out, const RunResult& result, const Names& names, size_t m,
                       size_t j, bool bootstrap) const;

  TextOptions options;
  int precision;
};

}  // namespace quorvan
