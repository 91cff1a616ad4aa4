#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "../results.h"

// When and how a run was made, as the report's header shows it.
struct ReportHeader {
  std::vector<std::string> arguments;
  std::time_t start = 0;
  std::time_t end = 0;
};

// The plain-text report: the header, every metric's total line for every system, a
// section per paired test, then, with segment scores, one block per segment and system.
class TextReport {
 public:
  explicit TextReport(int precision) : precision(precision) {}
  std::string write(const RunResult& result, const ReportHeader& header) const;

 private:
  void writeTotals(std::string& out, const RunResult& result) const;
  void writeSegments(std::string& out, const RunResult& result) const;
  void writePairedTest(std::string& out, const RunResult& result, bool bootstrap) const;
  void writePairedLine(std::string& out, const RunResult& result, const MetricResults& metric,
                       size_t j, bool bootstrap) const;

  int precision;
};
