// The readers of other tools' score files, for two candidates of three segments: every input
// gives scores or a Refusal, nothing else.
#include "input/scoreFiles.h"
#include "fuzzInput.h"
#include "util/diagnostics.h"

using namespace quorvan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFile file(data, size);
  const CandidateSystems candidates{{"run/sysA.txt", "run/sysB.txt"}, {"A", "B"}};
  try {
    readScoreFiles(parseScoresRequest("fuzz", {file.path()}), candidates, 3);
  } catch (const Refusal&) {
  }
  return 0;
}
