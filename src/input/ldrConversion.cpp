#include "input/ldrConversion.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <ostream>

#include "util/installLayout.h"
#include "util/parallel.h"

extern char** environ;

namespace quorvan {

// What a terminating signal must undo: a live temporary file (path) or converter
// child (pid). The registry is global state of the process, and has to be: a signal
// handler can reach nothing else. Entries are never freed, so the handler may walk the
// list at any moment; an entry is reused once its owner lets it go. The handler only
// kills, reaps and unlinks, all async-signal-safe.
struct CleanupEntry {
  std::atomic<bool> live{false};
  std::atomic<bool> owned{true};
  pid_t pid = 0;
  std::unique_ptr<char[]> path;  // empty text for a child
  size_t capacity = 0;
  CleanupEntry* next = nullptr;
};

namespace {

std::atomic<CleanupEntry*> cleanupList{nullptr};

// Every signal that ends the program by default and can be caught, short of the faults a
// broken program raises itself.
const int TERMINATING_SIGNALS[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1, SIGUSR2,
                                   SIGPIPE, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ};

sigset_t terminatingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : TERMINATING_SIGNALS) sigaddset(&set, signal);
  return set;
}

// Kills the converters first and waits for them, so that none can write a file again
// once it is removed; then removes the files.
void cleanUp() {
  const int savedErrno = errno;
  for (CleanupEntry* e = cleanupList.load(); e != nullptr; e = e->next) {
    if (e->live.load() && e->pid > 0) ::kill(e->pid, SIGKILL);
  }
  for (CleanupEntry* e = cleanupList.load(); e != nullptr; e = e->next) {
    if (!e->live.load() || e->pid <= 0) continue;
    while (::waitpid(e->pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  for (CleanupEntry* e = cleanupList.load(); e != nullptr; e = e->next) {
    if (e->live.load() && e->path && e->path[0] != '\0') ::unlink(e->path.get());
  }
  errno = savedErrno;
}

// Cleans up, then dies of the signal as the program would have: the handler was reset on
// entry, and the signal stays blocked until the handler returns.
void cleanUpAndDie(int signal) {
  cleanUp();
  ::raise(signal);
}

// Installed where the signal would end the program; an ignored or handled signal is left
// as it is. An exit() that skips the owners' destructors cleans up too.
void installHandlers() {
  std::atexit(cleanUp);
  struct sigaction action {};
  action.sa_handler = cleanUpAndDie;
  action.sa_mask = terminatingSignals();
  action.sa_flags = SA_RESETHAND;
  for (int signal : TERMINATING_SIGNALS) {
    struct sigaction previous {};
    if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_DFL) {
      ::sigaction(signal, &action, nullptr);
    }
  }
}

CleanupEntry* claimEntry(size_t pathSize) {
  static std::once_flag handlerInstalled;
  std::call_once(handlerInstalled, installHandlers);
  for (CleanupEntry* e = cleanupList.load(); e != nullptr; e = e->next) {
    bool expected = false;
    if (e->capacity >= pathSize && e->owned.compare_exchange_strong(expected, true)) return e;
  }
  auto* entry = new CleanupEntry;
  if (pathSize > 0) {
    entry->capacity = std::max<size_t>(pathSize, 128);
    entry->path = std::make_unique<char[]>(entry->capacity);
  }
  entry->next = cleanupList.load();
  while (!cleanupList.compare_exchange_weak(entry->next, entry)) {
  }
  return entry;
}

CleanupEntry* registerFile(const std::string& path) {
  CleanupEntry* entry = claimEntry(path.size() + 1);
  entry->pid = 0;
  std::memcpy(entry->path.get(), path.c_str(), path.size() + 1);
  entry->live.store(true);
  return entry;
}

CleanupEntry* registerChild(pid_t pid) {
  CleanupEntry* entry = claimEntry(0);
  entry->pid = pid;
  if (entry->path) entry->path[0] = '\0';
  entry->live.store(true);
  return entry;
}

void unregister(CleanupEntry* entry) {
  entry->live.store(false);
  entry->owned.store(false);
}

// Holds the terminating signals back in this thread while a file or child comes into
// being and is registered, so that a signal cannot fall between the two.
class TerminationHeld {
 public:
  TerminationHeld() {
    sigset_t set = terminatingSignals();
    pthread_sigmask(SIG_BLOCK, &set, &before);
  }
  ~TerminationHeld() { pthread_sigmask(SIG_SETMASK, &before, nullptr); }
  TerminationHeld(const TerminationHeld&) = delete;
  TerminationHeld& operator=(const TerminationHeld&) = delete;
  const sigset_t& previous() const { return before; }

 private:
  sigset_t before;
};

// The child's errno to the parent, before the child ends.
[[noreturn]] void reportFailure(int report) {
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
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  for (int signal : TERMINATING_SIGNALS) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == cleanUpAndDie) {
      ::sigaction(signal, &byDefault, nullptr);
    }
  }
  ::sigprocmask(SIG_SETMASK, &mask, nullptr);
  ::execve(argv[0], argv.data(), environ);
  reportFailure(report);
}

// Starts the converter with its output and errors on `messages`; 0, or the errno of the
// failed start, which the child reports through a pipe that its exec closes.
int startChild(const std::vector<char*>& argv, int messages, const sigset_t& mask, pid_t& pid) {
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return errno;
  const pid_t parent = ::getpid();
  pid = ::fork();
  if (pid == 0) execConverter(argv, messages, mask, parent, report[1]);
  const int forkError = errno;
  ::close(report[1]);
  int error = 0;
  if (pid < 0) {
    error = forkError;
  } else {
    ssize_t got;
    while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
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
  TerminationHeld held;
  descriptor = mkostemp(path.data(), O_CLOEXEC);
  if (descriptor < 0) {
    error = errno;
    return;
  }
  entry = registerFile(path);
}

TemporaryFile::~TemporaryFile() {
  removeName();
  if (descriptor >= 0) ::close(descriptor);
}

void TemporaryFile::removeName() {
  if (entry == nullptr) return;
  ::unlink(path.c_str());
  unregister(entry);
  entry = nullptr;
}

Conversion::Conversion(const std::string& converter, const std::string& layer,
                       const std::string& file)
    : program(converter), inputFile(file) {
  if (!output.exists() || !messages.exists()) {
    end = ConverterEnd{ConverterEnd::Kind::NOT_STARTED,
                       output.exists() ? messages.creationError() : output.creationError()};
    return;
  }
  messages.removeName();
  std::vector<std::string> args = {converter, "-t", output.getPath(), "-l", layer, file};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  TerminationHeld held;
  const int failed = startChild(argv, messages.fd(), held.previous(), pid);
  if (failed != 0) {
    pid = -1;
    end = ConverterEnd{ConverterEnd::Kind::NOT_STARTED, failed};
    return;
  }
  child = registerChild(pid);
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
  while ((waited = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT)) != 0 &&
         errno == EINTR) {
  }
  {
    std::lock_guard<std::mutex> guard(reaping);
    unregister(child);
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
  if (pid > 0) ::kill(pid, SIGKILL);
}

void Conversion::replayMessages(std::ostream& out) const {
  if (!messages.exists()) return;
  char block[1 << 16];
  off_t offset = 0;
  for (;;) {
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
          for (size_t k = 0; k < done.size(); ++k) {
            if (!done[k]) failures[k] = std::current_exception();
            done[k] = true;
          }
          finished.notify_all();
        }
      }) {}

ConversionsAhead::~ConversionsAhead() {
  {
    std::lock_guard<std::mutex> guard(lock);
    stopping = true;
    for (Conversion* conversion : running) conversion->stop();
  }
  runner.join();
}

void ConversionsAhead::wait(size_t k) {
  std::unique_lock<std::mutex> guard(lock);
  finished.wait(guard, [this, k] { return done[k]; });
  if (failures[k]) std::rethrow_exception(failures[k]);
}

// Never throws: what goes wrong is kept for wait(k).
void ConversionsAhead::convertAndRead(size_t k) {
  std::exception_ptr failure;
  try {
    if (!stopped()) {
      Conversion conversion(converter, layer, fileNames[k]);
      if (track(conversion)) {
        conversion.finish();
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
  running.erase(std::find(running.begin(), running.end(), &conversion));
}

std::string findConverter(const char* ldrRoot, const std::string& programDirectory,
                          const std::string& sourceTree) {
  if (ldrRoot != nullptr && *ldrRoot != '\0') {
    const std::string inTree = ldrRoot + std::string(CONVERTER_PATH);
    const std::string inPrefix = ldrRoot + std::string("/") + INSTALLED_CONVERTER;
    return !isRegularFile(inTree) && isRegularFile(inPrefix) ? inPrefix : inTree;
  }
  if (!programDirectory.empty()) {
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
