#pragma once

#include <ctime>
#include <iostream>
#include <string>

#include "run/run.h"
#include "run/runSettings.h"
#include "util/messageLog.h"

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

  // The report of a finished run in the chosen form.
  std::string report(const Run& run, std::time_t start, std::time_t end) const;
  // The one table of --format table, markdown or latex.
  std::string tableOf(const RunResult& result) const;
  // Writes the report of a finished run; false when it could not be written.
  bool outputRatings(const Run& run, std::time_t start, std::time_t end) const;
  // Writes the --pairwise matrix to its file, or standard output for "-"; false, with the
  // message printed, when that fails.
  bool outputPairwise(const Run::PairwiseMatrix& matrix) const;

 private:
  RunSettings settings;
  MessageLog log{std::cerr};
};

}  // namespace quorvan
