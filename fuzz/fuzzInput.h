#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "input/inputParser.h"
#include "text/translation.h"
#include "text/wordStorage.h"

using namespace quorvan;

// The fuzzer's bytes as a file: written to an anonymous memory file, which is opened by
// its path the way the program opens its inputs.
class FuzzFile {
 public:
  FuzzFile(const uint8_t* data, size_t size) : fd(memfd_create("quorvan-fuzz", MFD_CLOEXEC)) {
    for (size_t done = 0; fd >= 0 && done < size;) {
      const ssize_t wrote = ::write(fd, data + done, size - done);
      if (wrote <= 0) break;
      done += static_cast<size_t>(wrote);
    }
  }
  ~FuzzFile() {
    if (fd >= 0) ::close(fd);
  }
  FuzzFile(const FuzzFile&) = delete;
  FuzzFile& operator=(const FuzzFile&) = delete;

  std::string path() const { return "/proc/self/fd/" + std::to_string(fd); }

 private:
  int fd;
};

// What a reader writes into, with the run's placeholders.
struct FuzzWords {
  WordStorage storage;
  WordRecords records;
  Placeholders placeholders;

  FuzzWords() {
    placeholders.word = storage.addWord(U"##defWord##");
    placeholders.meteorWord = records.meteorWord(placeholders.word, placeholders.word);
    const SimpleWord p = placeholders.word;
    placeholders.node = records.node(p, p, p, p, p, std::vector<LEMetricWord*>{});
  }
};

// The first byte chooses among the options of a run; the rest is the file.
struct FuzzChoice {
  unsigned bits = 0;
  const uint8_t* data;
  size_t size;

  FuzzChoice(const uint8_t* data, size_t size) : data(data), size(size) {
    if (size > 0) {
      bits = data[0];
      ++this->data;
      --this->size;
    }
  }
};
