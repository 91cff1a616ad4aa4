#pragma once

#include <string>

#include "stats/analysis/analysis.h"
#include "stats/results.h"
#include "writers/reportHeader.h"

namespace quorvan {

// The results as one JSON document: version, signature, command, the run's date and
// seconds apart from the results, the systems, and one object per metric and system
// with every number at full precision; with an analysis, its numbers under "analysis".
class JsonReport {
 public:
  std::string write(const RunResult& result, const ReportHeader& header,
                    const Analysis* analysis = nullptr) const;
};

}  // namespace quorvan
