// The command line's scan: every option of the table with any values, in any order; the
// bytes are the arguments, separated by NUL bytes. Nothing is read or run: the scan and
// the checks of the settings only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/quorvan.h"

using namespace quorvan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t MAX_ARGUMENTS = 64;
  std::vector<std::string> arguments = {"quorvan"};
  std::string current;
  for (size_t k = 0; k < size && arguments.size() < MAX_ARGUMENTS; ++k) {
    if (data[k] == 0) {
      arguments.push_back(std::move(current));
      current.clear();
    } else {
      current += static_cast<char>(data[k]);
    }
  }
  if (!current.empty() && arguments.size() < MAX_ARGUMENTS) arguments.push_back(current);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  Quorvan quorvan;
  quorvan.getParameters(static_cast<int>(arguments.size()), argv.data());
  return 0;
}
