#pragma once

#include <string>
#include <vector>

#include "metrics/metric.h"
#include "run/runSettings.h"
#include "stats/results.h"

namespace quorvan {

// One line that says how the run's numbers were made: the program and version, then one
// field per setting that changes a score ("refs:2", "bleu:1-4", "seed:12345"), joined
// by '|'. Settings that never change a number (threads, digits, the report's form) have
// no field.
std::string runSignature(const RunSettings& settings, const std::vector<Metric*>& metrics,
                         const RunResult& result);

}  // namespace quorvan
