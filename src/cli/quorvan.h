#pragma once

#include <ctime>
#include <iostream>
#include <string>

#include "run/run.h"
#include "run/runSettings.h"
#include "stats/analysis/analysis.h"
#include "util/messageLog.h"
#include "writers/reportHeader.h"

namespace quorvan {

// The driver: the command line, then one run, then the report.
class Quorvan {
 public:
  // 0 = run, 1 = command line refused, 2 = help printed, 3 = information printed.
  int getParameters(int argc, char** argv);
  static void printHelp();
  static void printShortHelp();

  const RunSettings& getSettings() const { return settings; }
  // Where the scan and the run write their warnings: standard error, and kept for the
  // JSON report and --strict.
  std::ostream& messages() { return log.stream(); }
  MessageLog& messageLog() { return log; }
  // With --strict, once anything has warned: the refusal's line is printed and true
  // returned.
  bool refusedByStrict();

  // The report of a finished run in the chosen form; the JSON report holds the analysis
  // when there is one.
  std::string report(const Run& run, std::time_t start, std::time_t end,
                     const Analysis* analysis = nullptr) const;
  // The one table of --format table, markdown or latex.
  std::string tableOf(const RunResult& result) const;
  // Writes the report of a finished run, then the HTML page of its analysis when there is
  // one; false when either could not be written.
  bool outputRatings(const Run& run, std::time_t start, std::time_t end,
                     const Analysis* analysis = nullptr) const;
  // Writes the --pairwise matrix to its file, or standard output for "-"; false, with the
  // message printed, when that fails.
  bool outputPairwise(const Run::PairwiseMatrix& matrix) const;

 private:
  ReportHeader headerOf(const Run& run, std::time_t start, std::time_t end) const;
  // The report to standard output or to -o's file; false after a message when it failed.
  bool writeReport(const std::string& report) const;

  RunSettings settings;
  MessageLog log{std::cerr};
};

}  // namespace quorvan
