#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <exception>
#include <functional>
#include <iosfwd>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quorvan {

struct CleanupEntry;

// The converter's path below the tree it ships in.
inline constexpr char CONVERTER_PATH[] =
    "/tools/format_convertors/ldr_to_quorvan/ldr_to_quorvan.pl";

// A fresh file in the temporary directory ($TMPDIR, else /tmp), created so that no other
// process can take its name and no planted link is followed. It is removed when this
// object ends, and before that by any catchable signal that would end the program (SIGINT,
// SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1 and the like).
class TemporaryFile {
 public:
  TemporaryFile();
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // False when it could not be created; creationError() is then the errno.
  bool exists() const { return descriptor >= 0; }
  int creationError() const { return error; }
  const std::string& getPath() const { return path; }
  // Open for reading and writing until this object ends.
  int fd() const { return descriptor; }
  // Removes the name at once; the open file stays readable through fd().
  void removeName();

 private:
  std::string path;
  int descriptor = -1;
  int error = 0;
  CleanupEntry* entry = nullptr;
};

// How a converter run ended.
struct ConverterEnd {
  // LOST: it ended, but its status could not be read.
  enum class Kind { EXITED, KILLED, NOT_STARTED, LOST };
  Kind kind = Kind::NOT_STARTED;
  // The exit status, the signal or the errno of the failed start.
  int value = 0;
};

// One run of the converter on one file, started at once without a shell:
// `converter -t <temporary file> -l layer file`. What it writes on its standard output
// and error is kept aside, so that runs side by side do not mix their messages. The
// converter is killed when the thread that started it ends, so that none outlives a
// killed program: a conversion is finished on the thread that made it.
class Conversion {
 public:
  Conversion(const std::string& converter, const std::string& layer, const std::string& file);
  // Kills the converter if it still runs.
  ~Conversion();
  Conversion(const Conversion&) = delete;
  Conversion& operator=(const Conversion&) = delete;

  const std::string& converter() const { return program; }
  const std::string& file() const { return inputFile; }
  // The file the converter writes; when it could not be created, nothing was started.
  const TemporaryFile& converted() const { return output; }
  // Waits for the converter to end; later calls give the same end.
  ConverterEnd finish();
  // Kills the converter if it still runs; safe while another thread waits in finish().
  void stop();
  // Copies what the converter wrote on its standard output and error.
  void replayMessages(std::ostream& out) const;

 private:
  std::string program;
  std::string inputFile;
  TemporaryFile output;
  TemporaryFile messages;
  std::mutex reaping;  // the pid, against a stop() while the child is reaped
  pid_t pid = -1;
  CleanupEntry* child = nullptr;
  std::optional<ConverterEnd> end;
};

// Files converted and read ahead of their turn: for each file in order, one of up to
// `threads` background threads runs the converter and then read(k, conversion), so that
// converters run side by side and their output is read side by side too. The owner takes
// the files in its own order with wait(k).
class ConversionsAhead {
 public:
  using Read = std::function<void(size_t, Conversion&)>;
  ConversionsAhead(std::string converter, std::string layer, std::vector<std::string> files,
                   unsigned threads, Read read);
  // Starts no further file, kills the converters that still run and waits for the threads.
  ~ConversionsAhead();
  ConversionsAhead(const ConversionsAhead&) = delete;
  ConversionsAhead& operator=(const ConversionsAhead&) = delete;

  const std::vector<std::string>& files() const { return fileNames; }
  // Waits until file k has been converted and read; rethrows what reading it threw.
  void wait(size_t k);

 private:
  void convertAndRead(size_t k);
  bool stopped();
  // False when stopping: the conversion is not to be waited for.
  bool track(Conversion& conversion);
  void untrack(Conversion& conversion);

  const std::string converter;
  const std::string layer;
  const std::vector<std::string> fileNames;
  const Read read;
  std::mutex lock;
  std::condition_variable finished;
  std::vector<bool> done;
  std::vector<std::exception_ptr> failures;
  std::vector<Conversion*> running;
  bool stopping = false;
  std::thread runner;  // last, so that it starts when everything above exists
};

// The converter to run: $LDR_ROOT's when LDR_ROOT is set and not empty (a source tree's or,
// when that is missing, an install prefix's under libexec/quorvan/); else the one
// installed with the program (programDirectory/../libexec/quorvan/, or ../tools/... where
// an earlier install put it), else the one in the source tree the program was built from,
// whichever exists first; empty when none does.
std::string findConverter(const char* ldrRoot, const std::string& programDirectory,
                          const std::string& sourceTree);

}  // namespace quorvan
