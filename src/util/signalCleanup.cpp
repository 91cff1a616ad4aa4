#include "util/signalCleanup.h"

#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace quorvan {

// A live temporary file (path) or child (pid). The registry is global state of the
// process, and has to be: a signal handler can reach nothing else. Entries are never
// freed, so the handler may walk the list at any moment; an entry is reused once its owner
// lets it go. The handler only kills, reaps and unlinks, all async-signal-safe.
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

// Kills the children first and waits for them, so that none can write a file again once it
// is removed; then removes the files.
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
// as it is.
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

}  // namespace

sigset_t terminatingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : TERMINATING_SIGNALS) sigaddset(&set, signal);
  return set;
}

CleanupEntry* removeOnSignal(const std::string& path) {
  CleanupEntry* entry = claimEntry(path.size() + 1);
  entry->pid = 0;
  std::memcpy(entry->path.get(), path.c_str(), path.size() + 1);
  entry->live.store(true);
  return entry;
}

CleanupEntry* killOnSignal(pid_t pid) {
  CleanupEntry* entry = claimEntry(0);
  entry->pid = pid;
  if (entry->path) entry->path[0] = '\0';
  entry->live.store(true);
  return entry;
}

void releaseCleanup(CleanupEntry* entry) {
  entry->live.store(false);
  entry->owned.store(false);
}

void restoreDefaultHandlers() {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  for (int signal : TERMINATING_SIGNALS) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == cleanUpAndDie) {
      ::sigaction(signal, &byDefault, nullptr);
    }
  }
}

TerminationHeld::TerminationHeld() {
  const sigset_t set = terminatingSignals();
  pthread_sigmask(SIG_BLOCK, &set, &before);
}

TerminationHeld::~TerminationHeld() { pthread_sigmask(SIG_SETMASK, &before, nullptr); }

}  // namespace quorvan
