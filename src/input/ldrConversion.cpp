/*
 * Runs the converter as a child process and collects its output through temporary files. A
 * Conversion creates both files, forks and execs the converter, and finish() reaps it and records
 * how it ended; the temporary names and the child's pid are registered for cleanup on a signal
 * while they exist. ConversionsAhead drives many conversions from a background thread and
 * publishes each result under one lock, where wait(k) picks it up. findConverter picks the script
 * to run.
 */
#include "input/ldrConversion.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <ostream>

#include "util/installLayout.h"
#include "util/parallel.h"
#include "util/signalCleanup.h"

extern char** environ;

namespace quorvan {

namespace {

// The child's errno to the parent, before the child ends.
[[noreturn]] void reportFailure(int report) {
  // Copied first, since a write that is interrupted replaces errno with EINTR.
  const int error = errno;
  while (::write(report, &error, sizeof error) < 0 && errno == EINTR) {
  }
  ::_exit(127);
}

// In the child between fork and exec, where only async-signal-safe calls may be made:
// the converter dies with this process, even of SIGKILL, and its signals do what they did
// before this program set its handlers.
[[noreturn]] void execConverter(const std::vector<char*>& argv, int messages, const sigset_t& mask,
                                pid_t parent, int report) {
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) reportFailure(report);
  if (::getppid() != parent) ::_exit(127);  // the parent ended before the line above
  if (::dup2(messages, STDOUT_FILENO) < 0 || ::dup2(messages, STDERR_FILENO) < 0) {
    reportFailure(report);
  }
  // The handlers go back before the mask: a signal left pending would otherwise run this program's
  // handler in the child as soon as it is unblocked.
  restoreDefaultHandlers();
  ::sigprocmask(SIG_SETMASK, &mask, nullptr);
  ::execve(argv[0], argv.data(), environ);
  reportFailure(report);
}

// Starts the converter with its output and errors on `messages`; 0, or the errno of the
// failed start, which the child reports through a pipe that its exec closes.
int startChild(const std::vector<char*>& argv, int messages, const sigset_t& mask, pid_t& pid) {
  int report[2];
  // Close-on-exec turns a successful exec into an end of file on the read end, so zero bytes mean
  // started and a whole int means failed.
  if (::pipe2(report, O_CLOEXEC) != 0) return errno;
  const pid_t parent = ::getpid();
  pid = ::fork();
  if (pid == 0) execConverter(argv, messages, mask, parent, report[1]);
  // Kept before close() can change it. The parent's write end must be closed before the read
  // below, which would otherwise never see the end of file.
  const int forkError = errno;
  ::close(report[1]);
  int error = 0;
  if (pid < 0) {
    error = forkError;
  } else {
    ssize_t got;
    while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    // A child that reported an error is about to exit and is reaped here, so the caller gets no
    // pid to wait for; a missing program, for example, returns ENOENT.
    if (got == sizeof error) {
      while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    } else {
      error = 0;
    }
  }
  ::close(report[0]);
  return error;
}

// stat follows links, so a link to a regular file counts; a path that cannot be examined gives
// false.
bool isRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

TemporaryFile::TemporaryFile() {
  std::error_code failed;
  std::filesystem::path directory = std::filesystem::temp_directory_path(failed);
  if (failed) directory = "/tmp";
  path = (directory / "quorvan-ldr-XXXXXX").string();
  // Held over creation and registration, so that a signal between the two cannot end the program
  // with the file left behind.
  TerminationHeld held;
  descriptor = mkostemp(path.data(), O_CLOEXEC);
  if (descriptor < 0) {
    error = errno;
    return;
  }
  entry = removeOnSignal(path);
}

TemporaryFile::~TemporaryFile() {
  removeName();
  if (descriptor >= 0) ::close(descriptor);
}

void TemporaryFile::removeName() {
  if (entry == nullptr) return;
  ::unlink(path.c_str());
  // Released only after the unlink: a signal in between still finds the entry. The null entry then
  // makes a second call do nothing.
  releaseCleanup(entry);
  entry = nullptr;
}

Conversion::Conversion(const std::string& converter, const std::string& layer,
                       const std::string& file)
    : program(converter), inputFile(file) {
  // Setting end here makes finish() return at once and leaves the destructor nothing to kill or
  // reap.
  if (!output.exists() || !messages.exists()) {
    end = ConverterEnd{ConverterEnd::Kind::NOT_STARTED,
                       output.exists() ? messages.creationError() : output.creationError()};
    return;
  }
  // The messages are only reached through the descriptor, while the output keeps its name because
  // the converter opens it by path.
  messages.removeName();
  std::vector<std::string> args = {converter, "-t", output.getPath(), "-l", layer, file};
  // Built before the fork, as the child may not allocate; the pointers lead into args, which must
  // outlive the start.
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // Signals stay held until the child is registered below; the child gets the previous mask, not
  // the held one.
  TerminationHeld held;
  const int failed = startChild(argv, messages.fd(), held.previous(), pid);
  if (failed != 0) {
    pid = -1;
    end = ConverterEnd{ConverterEnd::Kind::NOT_STARTED, failed};
    return;
  }
  child = killOnSignal(pid);
}

Conversion::~Conversion() {
  if (end) return;
  stop();
  finish();
}

// The child is reaped only after it has left the registry, and under the lock that stop()
// takes: until then its pid cannot name another process.
ConverterEnd Conversion::finish() {
  if (end) return *end;
  siginfo_t info{};
  int waited;
  // WNOWAIT leaves the ended child unreaped, so its pid stays reserved while this waits without
  // the lock and stop() can still use it.
  while ((waited = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT)) != 0 &&
         errno == EINTR) {
  }
  {
    std::lock_guard<std::mutex> guard(reaping);
    releaseCleanup(child);
    child = nullptr;
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
  }
  if (waited != 0) {
    end = ConverterEnd{ConverterEnd::Kind::LOST, 0};
  } else if (info.si_code == CLD_EXITED) {
    end = ConverterEnd{ConverterEnd::Kind::EXITED, info.si_status};
  } else {
    end = ConverterEnd{ConverterEnd::Kind::KILLED, info.si_status};
  }
  return *end;
}

void Conversion::stop() {
  std::lock_guard<std::mutex> guard(reaping);
  // The test matters: kill() with -1 would signal every process this one may signal.
  if (pid > 0) ::kill(pid, SIGKILL);
}

void Conversion::replayMessages(std::ostream& out) const {
  if (!messages.exists()) return;
  char block[1 << 16];
  off_t offset = 0;
  for (;;) {
    // pread keeps its own offset and leaves alone the one shared with the converter's output.
    // 70000 bytes come as 65536, then 4464, then 0, which ends the loop.
    ssize_t got = ::pread(messages.fd(), block, sizeof block, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    out.write(block, static_cast<std::streamsize>(got));
    offset += got;
  }
  out.flush();
}

ConversionsAhead::ConversionsAhead(std::string converter, std::string layer,
                                   std::vector<std::string> files, unsigned threads, Read read)
    : converter(std::move(converter)),
      layer(std::move(layer)),
      fileNames(std::move(files)),
      read(std::move(read)),
      done(fileNames.size(), false),
      failures(fileNames.size()),
      runner([this, threads] {
        try {
          parallelFor(threads, fileNames.size(), [this](size_t k) { convertAndRead(k); });
        } catch (...) {
          // No thread could be started: the files not done fail with that.
          std::lock_guard<std::mutex> guard(lock);
          // Files already done keep their own result; marking the rest done keeps wait() from
          // blocking forever.
          for (size_t k = 0; k < done.size(); ++k) {
            if (!done[k]) failures[k] = std::current_exception();
            done[k] = true;
          }
          finished.notify_all();
        }
      }) {}

ConversionsAhead::~ConversionsAhead() {
  {
    // Setting the flag and killing under one lock leaves no gap: a conversion is either in running
    // and killed here, or refused later by track().
    std::lock_guard<std::mutex> guard(lock);
    stopping = true;
    for (Conversion* conversion : running) conversion->stop();
  }
  runner.join();
}

void ConversionsAhead::wait(size_t k) {
  std::unique_lock<std::mutex> guard(lock);
  finished.wait(guard, [this, k] { return done[k]; });
  // The failure stays stored, so each later wait for the same file throws it again.
  if (failures[k]) std::rethrow_exception(failures[k]);
}

// Never throws: what goes wrong is kept for wait(k).
void ConversionsAhead::convertAndRead(size_t k) {
  std::exception_ptr failure;
  try {
    if (!stopped()) {
      Conversion conversion(converter, layer, fileNames[k]);
      // When refused, the conversion goes out of scope and its destructor kills and reaps the
      // converter.
      if (track(conversion)) {
        conversion.finish();
        // Removed before the conversion is destroyed, so running never holds a dangling pointer;
        // the check after it skips reading output that a stop may have cut short.
        untrack(conversion);
        if (!stopped()) read(k, conversion);
      }
    }
  } catch (...) {
    failure = std::current_exception();
  }
  std::lock_guard<std::mutex> guard(lock);
  failures[k] = failure;
  done[k] = true;
  finished.notify_all();
}

bool ConversionsAhead::stopped() {
  std::lock_guard<std::mutex> guard(lock);
  return stopping;
}

bool ConversionsAhead::track(Conversion& conversion) {
  std::lock_guard<std::mutex> guard(lock);
  if (stopping) return false;
  running.push_back(&conversion);
  return true;
}

void ConversionsAhead::untrack(Conversion& conversion) {
  std::lock_guard<std::mutex> guard(lock);
  // Needs a conversion that track() accepted, since erasing the end iterator is undefined.
  running.erase(std::find(running.begin(), running.end(), &conversion));
}

std::string findConverter(const char* ldrRoot, const std::string& programDirectory,
                          const std::string& sourceTree) {
  if (ldrRoot != nullptr && *ldrRoot != '\0') {
    const std::string inTree = ldrRoot + std::string(CONVERTER_PATH);
    const std::string inPrefix = ldrRoot + std::string("/") + INSTALLED_CONVERTER;
    // The in-tree path wins when both exist and is also returned when neither does, so a set root
    // never falls through to the places below.
    return !isRegularFile(inTree) && isRegularFile(inPrefix) ? inPrefix : inTree;
  }
  if (!programDirectory.empty()) {
    // programDirectory must end in a slash: "/usr/bin/" gives "/usr/bin/../" and the installed
    // path, while "/usr/bin" would give "/usr/bin../".
    for (std::string installed : {programDirectory + "../" + INSTALLED_CONVERTER,
                                  programDirectory + ".." + CONVERTER_PATH}) {
      if (isRegularFile(installed)) return installed;
    }
  }
  if (!sourceTree.empty() && isRegularFile(sourceTree + CONVERTER_PATH)) {
    return sourceTree + CONVERTER_PATH;
  }
  return {};
}

}  // namespace quorvan
