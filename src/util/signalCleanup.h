#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>

namespace quorvan {

struct CleanupEntry;

// What a terminating signal must undo before the program dies of it: files to remove and
// child processes to kill. The first registration installs the handlers, on every
// catchable signal that would end the program (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE,
// SIGALRM, SIGUSR1, SIGXFSZ and the like) whose handling is still the default; the
// handler kills and reaps the children, removes the files, and then the signal ends the
// program as it would have. An exit() that skips the owners' destructors cleans up too.
CleanupEntry* removeOnSignal(const std::string& path);
CleanupEntry* killOnSignal(pid_t pid);
// The owner has removed the file or reaped the child itself.
void releaseCleanup(CleanupEntry* entry);

// Those signals, as a set.
sigset_t terminatingSignals();
// In a child between fork and exec (async-signal-safe): the signals this program handles
// get their default handling back.
void restoreDefaultHandlers();

// Holds the terminating signals back in this thread while a file or child comes into
// being and is registered, so that a signal cannot fall between the two.
class TerminationHeld {
 public:
  TerminationHeld();
  ~TerminationHeld();
  TerminationHeld(const TerminationHeld&) = delete;
  TerminationHeld& operator=(const TerminationHeld&) = delete;
  const sigset_t& previous() const { return before; }

 private:
  sigset_t before;
};

}  // namespace quorvan
