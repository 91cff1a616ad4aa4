#include <ctime>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>

#include "cli/quorvan.h"
#include "run/analysisRun.h"
#include "util/diagnostics.h"
#include "util/progress.h"

using namespace quorvan;

namespace {

// A finished run's memory goes back with the process's: freeing a large corpus word by word
// costs a tenth of the run, most of it in cache misses. Under a leak checker it is freed, so
// that every allocation still shows its owner.
void letGoAtExit(std::unique_ptr<Run> run) {
#ifdef QUORVAN_LEAK_CHECKED
  run.reset();
#else
  static_cast<void>(run.release());
#endif
}

int evaluate(int argc, char** argv) {
  Quorvan quorvan;
  if (int scan = quorvan.getParameters(argc, argv); scan != 0) return scan == 3 ? 0 : 1;
  std::time_t start = std::time(nullptr);
  ProgressLine progress(quorvan.getSettings().progress);
  quorvan.messageLog().beforeWriting([&progress] { progress.clear(); });
  std::unique_ptr<Run> run;
  std::optional<Analysis> analysis;
  try {
    // Building the run loads the tokenizers' models, which may refuse it too.
    run = std::make_unique<Run>(quorvan.getSettings(), quorvan.messages(), &progress);
    if (!quorvan.getSettings().pairwiseFile.empty()) {
      return quorvan.outputPairwise(run->computePairwise()) ? 0 : 1;
    }
    run->readInputFiles();
    // --strict ends the run before the segments when reading warned.
    if (quorvan.refusedByStrict()) return 1;
    run->computeMTValues();
    if (quorvan.getSettings().analysis.wanted()) analysis = analyseRun(*run);
  } catch (const Refusal& refusal) {
    progress.finish();
    std::cerr << refusal.lines();
    return refusal.status();
  }
  progress.finish();
  if (quorvan.refusedByStrict()) return 1;
  std::time_t end = std::time(nullptr);
  const bool written = quorvan.outputRatings(*run, start, end, analysis ? &*analysis : nullptr);
  letGoAtExit(std::move(run));
  return written ? 0 : 1;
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
