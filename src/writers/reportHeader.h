#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace quorvan {

// When and how a run was made, for the writers: the command line after the program name,
// the run's start and end, the program's version and the run's signature.
struct ReportHeader {
  std::vector<std::string> arguments;
  std::time_t start = 0;
  std::time_t end = 0;
  std::string version;
  std::string signature;
};

}  // namespace quorvan
