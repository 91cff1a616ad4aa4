#pragma once

#include <nlohmann/json.hpp>

#include "stats/analysis/analysis.h"

namespace quorvan {

// The analysis as the JSON report's "analysis" member: the numbers of every table and
// chart of the HTML report, segments numbered from 1 as the HTML page numbers them.
nlohmann::ordered_json analysisJson(const Analysis& analysis);

}  // namespace quorvan
