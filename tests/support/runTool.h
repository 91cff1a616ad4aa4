#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace quorvan {

// What one run of the built program gave.
struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the program with the arguments in the directory (the current one when empty),
// with no standard input, and with extra "NAME=value" environment entries.
ToolRun runTool(const std::vector<std::string>& args, const std::string& directory = {},
                const std::vector<std::string>& environment = {});
// The same with the text as standard input, through a pipe.
ToolRun runToolWithInput(const std::string& input, const std::vector<std::string>& args,
                         const std::string& directory = {});
// The same for any program, given by its path.
ToolRun runProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& directory = {},
                   const std::vector<std::string>& environment = {},
                   const std::string* input = nullptr);

// A fresh empty directory under the system's temporary directory, removed at exit.
std::string makeTempDir();
void writeFile(const std::string& path, const std::string& content);
std::string readFile(const std::string& path);

// A file that may be run, in directories made for it.
void writeProgram(const std::string& path, const std::string& text);
// The text's lines without their line feeds.
std::vector<std::string> lines(const std::string& text);
bool processGone(pid_t pid);

// The report without its first three lines (date and time taken), which vary per run.
std::string withoutTimestamp(const std::string& report);

}  // namespace quorvan
