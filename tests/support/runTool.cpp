/*
 * Runs programs as child processes for the tests and returns their exit status and output. runTool
 * and runToolWithInput fix the program to QUORVAN_BINARY and leave the work to runProgram, which
 * sends both output streams to files in a new temporary directory and reads them back once the
 * child has ended. Each directory from makeTempDir is noted in one list shared by the whole
 * process, whose destructor deletes them at exit.
 */
#include "support/runTool.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace quorvan {

namespace {

struct TempDirs {
  std::vector<std::string> paths;
  ~TempDirs() {
    for (const auto& path : paths) {
      // The overload with an error code keeps a directory that cannot be removed from throwing out
      // of the destructor.
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  }
};
TempDirs tempDirs;

}  // namespace

std::string makeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quorvan-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern then holds the real path.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  tempDirs.paths.push_back(pattern);
  return pattern;
}

void writeFile(const std::string& path, const std::string& content) {
  std::ofstream file(path, std::ios::binary);
  file << content;
}

// A file that cannot be opened reads as an empty string.
std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

// Steps past three line feeds: "a\nb\nc\nd" leaves "d", and a text with fewer than three gives an
// empty string.
std::string withoutTimestamp(const std::string& report) {
  size_t pos = 0;
  for (int line = 0; line < 3 && pos != std::string::npos; ++line) {
    pos = report.find('\n', pos);
    if (pos != std::string::npos) ++pos;
  }
  return pos == std::string::npos ? std::string() : report.substr(pos);
}

ToolRun runTool(const std::vector<std::string>& args, const std::string& directory,
                const std::vector<std::string>& environment) {
  return runProgram(QUORVAN_BINARY, args, directory, environment);
}

ToolRun runToolWithInput(const std::string& input, const std::vector<std::string>& args,
                         const std::string& directory) {
  return runProgram(QUORVAN_BINARY, args, directory, {}, &input);
}

ToolRun runProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& directory, const std::vector<std::string>& environment,
                   const std::string* input) {
  std::string scratch = makeTempDir();
  std::string outPath = scratch + "/out";
  std::string errPath = scratch + "/err";
  std::vector<std::string> argvText;
  argvText.push_back(program);
  argvText.insert(argvText.end(), args.begin(), args.end());
  // The pointers lead into argvText, which must be complete by now: growing it later could move
  // the strings. envp depends on envText in the same way.
  std::vector<char*> argv;
  for (auto& arg : argvText) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // An extra entry replaces the inherited one of its name.
  auto overridden = [&environment](const std::string& entry) {
    // The name keeps its '=', so an extra "PATH=x" does not also drop an inherited "PATHS=y".
    std::string name = entry.substr(0, entry.find('=') + 1);
    return std::any_of(environment.begin(), environment.end(),
                       [&name](const std::string& extra) { return extra.starts_with(name); });
  };
  std::vector<std::string> envText;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!overridden(*entry)) envText.emplace_back(*entry);
  }
  envText.insert(envText.end(), environment.begin(), environment.end());
  std::vector<char*> envp;
  for (auto& entry : envText) envp.push_back(entry.data());
  envp.push_back(nullptr);

  int pipeEnds[2] = {-1, -1};
  if (input != nullptr && pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid == 0) {
    // Without input the child reads end of file at once instead of waiting on the terminal of the
    // tests.
    int in = input != nullptr ? pipeEnds[0] : open("/dev/null", O_RDONLY);
    // If the child kept its own copy of the write end, it would never see the end of its input.
    if (input != nullptr) close(pipeEnds[1]);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // The directory changes before execve, so a relative program path is looked up from the new
    // one. _exit skips static destructors, which in the child would delete the parent's temporary
    // directories.
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(127);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  if (input != nullptr) {
    // A program that ends without reading all of it must not end the tests by SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    close(pipeEnds[0]);
    // A pipe may take only part of the text per write. Writing all of it before waiting cannot
    // lock up on the child's output, since that goes to files.
    for (size_t done = 0; done < input->size();) {
      const ssize_t wrote = write(pipeEnds[1], input->data() + done, input->size() - done);
      if (wrote <= 0) break;
      done += static_cast<size_t>(wrote);
    }
    // Must come before waitpid: a child that reads to the end of its input would otherwise wait
    // for the parent while the parent waits for it.
    close(pipeEnds[1]);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ToolRun run;
  // A child ended by a signal gives -1; 127 also stands for a failed chdir or execve.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = readFile(outPath);
  run.err = readFile(errPath);
  return run;
}

void writeProgram(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  writeFile(path, text);
  chmod(path.c_str(), 0755);
}

// A final line feed adds no empty line: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

// Signal 0 only asks whether the process exists. Failing with EPERM means it does, so ESRCH alone
// counts; an ended child not yet waited for still exists.
bool processGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace quorvan
