#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace quorvan {

// The sequence of the C library's rand after srand(seed), from a generator of its own,
// so that two runs in one process draw independently.
class LibcRandom {
 public:
  explicit LibcRandom(unsigned seed);
  int next();

 private:
  random_data data{};
  char state[128] = {};
};

// Bootstrap samples of the segments, drawn one after another: a sample draws as many
// segments as there are, with replacement.
class SampleDrawer {
 public:
  SampleDrawer(unsigned seed, unsigned segments) : random(seed), segments(segments) {}
  // counts[i] = how often the next sample drew segment i.
  void draw(std::vector<int>& counts);

 private:
  LibcRandom random;
  unsigned segments;
};

// The bounds read off the sorted sample scores at positions k and size - k - 1, where
// k = size * confLevel / 1000, at most (size - 1) / 2 so that the bounds never cross.
std::pair<double, double> intervalOf(std::vector<double> sampleScores, int confLevel);

// The file of drawn samples: one line per sample, how often it drew each segment, each
// count followed by a blank. It is written into the working directory, which others may
// be able to write to, so a symbolic link or anything else than a regular file in its
// place is refused rather than written through.
class SampleCountFile {
 public:
  SampleCountFile() = default;
  SampleCountFile(const SampleCountFile&) = delete;
  SampleCountFile& operator=(const SampleCountFile&) = delete;
  ~SampleCountFile();

  // Each step returns false after a failure, with its reason in failure().
  bool create(const char* path);
  bool write(const std::vector<int>& counts);
  bool close();
  const std::string& failure() const { return reason; }

 private:
  // With the reason of the last failed call.
  bool fail();
  bool refuse(std::string why);

  std::FILE* file = nullptr;
  std::string line;
  std::string reason;
};

}  // namespace quorvan
