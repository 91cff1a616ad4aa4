#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace quorvan {

// When and how a run was made, for the writers: the command line after the program name,
// the run's start and end, the program's version, the run's signature, and every warning
// of the run (each with its detail lines).
struct ReportHeader {
  std::vector<std::string> arguments;
  std::time_t start = 0;
  std::time_t end = 0;
  std::string version;
  std::string signature;
  std::vector<std::string> warnings = {};
};

}  // namespace quorvan
