#pragma once

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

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
// k = size * confLevel / 1000.
std::pair<double, double> intervalOf(std::vector<double> sampleScores, int confLevel);

// One line per sample: how often it drew each segment, each count followed by a blank.
void writeSampleLine(std::FILE* file, const std::vector<int>& counts);
