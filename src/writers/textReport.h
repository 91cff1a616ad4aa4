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
  // The names as the report shows them, and the width of the system-name column.
  struct Names {
    std::vector<string_T> systems;
    size_t width;
    std::vector<string_T> metrics;
  };
  static Names namesOf(const RunResult& result);
  void writeTotals(std::string& out, const RunResult& result, const Names& names) const;
  void writeSegments(std::string& out, const RunResult& result, const Names& names) const;
  void writePairedTest(std::string& out, const RunResult& result, const Names& names,
                       bool bootstrap) const;
  void writePairedLine(std::string& out, const RunResult& result, const Names& names, size_t m,
                       size_t j, bool bootstrap) const;

  int precision;
};
