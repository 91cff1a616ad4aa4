#pragma once

#include <exception>
#include <string>
#include <utility>

namespace quorvan {

// An error that ends what was asked for. It carries the exact lines the command line prints
// for it (each ending in a line end) and the exit status; only the front ends print or raise
// it. Warnings that let the work go on are written, as they happen, to the std::ostream the
// front end hands the library (standard error for the command line, a buffer for Python).
class Refusal : public std::exception {
 public:
  explicit Refusal(std::string lines, int status = 1) : text(std::move(lines)), code(status) {}
  const char* what() const noexcept override { return text.c_str(); }
  const std::string& lines() const { return text; }
  int status() const { return code; }

 private:
  std::string text;
  int code;
};

}  // namespace quorvan
