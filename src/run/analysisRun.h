#pragma once

#include "run/run.h"
#include "stats/analysis/analysis.h"

namespace quorvan {

// The analyses of a finished run as its settings ask for them: the word frequencies from
// the references, --freq-file or --freq-corpus, the source of --source, the pair of
// --compare. A file that cannot be read or a system that does not exist ends the run with
// a Refusal.
Analysis analyseRun(Run& run);

}  // namespace quorvan
