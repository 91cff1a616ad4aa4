#include <ctime>
#include <iostream>
#include <new>
#include <optional>
#include <stdexcept>

#include "cli/quorvan.h"
#include "run/analysisRun.h"
#include "util/diagnostics.h"

using namespace quorvan;

namespace {

int evaluate(int argc, char** argv) {
  Quorvan quorvan;
  if (int scan = quorvan.getParameters(argc, argv); scan != 0) return scan == 3 ? 0 : 1;
  std::time_t start = std::time(nullptr);
  Run run(quorvan.getSettings(), std::cerr);
  std::optional<Analysis> analysis;
  try {
    run.readInputFiles();
    run.computeMTValues();
    if (quorvan.getSettings().analysis.wanted()) analysis = analyseRun(run);
  } catch (const Refusal& refusal) {
    std::cerr << refusal.lines();
    return refusal.status();
  }
  std::time_t end = std::time(nullptr);
  return quorvan.outputRatings(run, start, end, analysis ? &*analysis : nullptr) ? 0 : 1;
}

}  // namespace

// The report is written only after everything is computed, so a run that runs out of
// memory leaves no partial report. A request too large to be made at all counts the same.
int main(int argc, char** argv) {
  try {
    return evaluate(argc, argv);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  std::cerr << "ERROR: out of memory\n";
  return 1;
}
