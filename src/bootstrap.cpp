/*
 * Draws bootstrap samples as counts per segment from a generator with its own state, reads
 * interval bounds off sorted scores and prints samples as text lines.
 */
#include "bootstrap.h"

#include <algorithm>
#include <string>

LibcRandom::LibcRandom(unsigned seed) {
  initstate_r(seed, state, sizeof state, &data);
}

int LibcRandom::next() {
  int32_t value = 0;
  random_r(&data, &value);
  return value;
}

void SampleDrawer::draw(std::vector<int>& counts) {
  counts.assign(segments, 0);
  for (unsigned d = 0; d < segments; ++d) ++counts[static_cast<unsigned>(random.next()) % segments];
}

std::pair<double, double> intervalOf(std::vector<double> sampleScores, int confLevel) {
  std::sort(sampleScores.begin(), sampleScores.end());
  const int size = static_cast<int>(sampleScores.size());
  // With 1000 scores and confLevel 25, k is 25 and the bounds are positions 25 and 974;
  // sampleScores must not be empty.
  const int k = (size * confLevel) / 1000;
  return {sampleScores[k], sampleScores[size - k - 1]};
}

void writeSampleLine(std::FILE* file, const std::vector<int>& counts) {
  if (file == nullptr) return;
  std::string line;
  for (int count : counts) {
    line += std::to_string(count);
    line += ' ';
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), file);
}
