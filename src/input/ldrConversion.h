#pragma once

#include <sys/types.h>

#include <deque>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct CleanupEntry;

// The converter's path below the tree it ships in.
inline constexpr char CONVERTER_PATH[] =
    "/tools/format_convertors/ldr_to_quorvan/ldr_to_quorvan.pl";

// A fresh file in the temporary directory ($TMPDIR, else /tmp), created so that no other
// process can take its name and no planted link is followed. It is removed when this
// object ends, and by SIGINT, SIGTERM or SIGHUP before that.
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
// and error is kept aside, so that runs side by side do not mix their messages.
class Conversion {
 public:
  Conversion(const std::string& converter, const std::string& layer, const std::string& file);
  // Kills the converter if it still runs.
  ~Conversion();
  Conversion(const Conversion&) = delete;
  Conversion& operator=(const Conversion&) = delete;

  const std::string& file() const { return inputFile; }
  // The file the converter writes; when it could not be created, nothing was started.
  const TemporaryFile& converted() const { return output; }
  // Waits for the converter to end; later calls give the same end.
  ConverterEnd finish();
  // Copies what the converter wrote on its standard output and error.
  void replayMessages(std::ostream& out) const;

 private:
  std::string inputFile;
  TemporaryFile output;
  TemporaryFile messages;
  pid_t pid = -1;
  CleanupEntry* child = nullptr;
  std::optional<ConverterEnd> end;
};

// Conversions started ahead of reading, kept in reading order: at most `limit` of them
// are started and not yet taken, so that as many converters run at once while the
// files are read one after another.
class ConversionQueue {
 public:
  ConversionQueue(std::string converter, std::string layer)
      : converter(std::move(converter)), layer(std::move(layer)) {}

  // Appends the files, to be read in this order, and starts what the limit allows.
  void add(const std::vector<std::string>& files, unsigned limit);
  // The conversion of the first occurrence of the file not taken yet, started now if it
  // was still waiting; null when the file was never added.
  std::unique_ptr<Conversion> take(const std::string& file);
  // Starts waiting conversions up to the limit; call it when a taken one has finished.
  void refill();

 private:
  struct Entry {
    std::string file;
    std::unique_ptr<Conversion> started;
  };
  void startWithinLimit();

  std::string converter;
  std::string layer;
  unsigned limit = 1;
  std::deque<Entry> entries;
  size_t startedCount = 0;
  std::mutex lock;
};

// The converter to run: $LDR_ROOT's when LDR_ROOT is set and not empty; else the one
// installed beside the program (programDirectory/../tools/...), else the one in the
// source tree the program was built from, whichever exists first; empty when none does.
std::string findConverter(const char* ldrRoot, const std::string& programDirectory,
                          const std::string& sourceTree);
