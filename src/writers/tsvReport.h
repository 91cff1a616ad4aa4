#pragma once

#include <string>

#include "stats/results.h"
#include "writers/reportHeader.h"

namespace quorvan {

// The results as tab-separated values: a header line, one row per metric and system,
// then with raw bootstrap samples one row per metric, system and sample (the `sample`
// column), then with segment scores one row per metric, system and segment. Numbers at
// full precision; in texts tabs, line ends and backslashes are escaped as \t, \n, \r and \\,
// every other control, separator or bidirectional control as the text report does.
// The paired-test columns are there only when a paired test ran; the signature is every
// row's last column.
class TsvReport {
 public:
  std::string write(const RunResult& result, const ReportHeader& header) const;
};

}  // namespace quorvan
