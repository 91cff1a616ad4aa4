#pragma once

#include <string>

#include "../results.h"
#include "reportHeader.h"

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
  void writeTotals(std::string& out, const RunResult& result) const;
  void writeDetails(std::string& out, const MetricInfo& info) const;
  void writeSegments(std::string& out, const RunResult& result) const;
  void writePairedTest(std::string& out, const RunResult& result, bool bootstrap) const;
  void writePairedLine(std::string& out, const RunResult& result, const MetricResults& metric,
                       size_t j, bool bootstrap) const;

  TextOptions options;
  int precision;
};
