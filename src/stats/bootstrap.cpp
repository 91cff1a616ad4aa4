/*
 * Draws bootstrap samples, reads interval bounds off their scores and writes the drawn counts to a
 * file. The file steps run in the order create, write once per sample, close.
 */
#include "stats/bootstrap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "util/support.h"

namespace quorvan {

// From here on data points into state, so the object must stay at its address.
LibcRandom::LibcRandom(unsigned seed) { initstate_r(seed, state, sizeof state, &data); }

int LibcRandom::next() {
  int32_t value = 0;
  random_r(&data, &value);
  return value;
}

void SampleDrawer::draw(std::vector<int>& counts) {
  counts.assign(segments, 0);
  for (unsigned d = 0; d < segments; ++d) ++counts[static_cast<unsigned>(random.next()) % segments];
}

// Needs at least one score. With 1000 scores and confLevel 25, k is 25 and the bounds are at
// positions 25 and 974.
std::pair<double, double> intervalOf(std::vector<double> sampleScores, int confLevel) {
  std::sort(sampleScores.begin(), sampleScores.end());
  const long long size = static_cast<long long>(sampleScores.size());
  const long long k = std::min(size * confLevel / 1000, (size - 1) / 2);
  return {sampleScores[k], sampleScores[size - k - 1]};
}

SampleCountFile::~SampleCountFile() {
  if (file != nullptr) std::fclose(file);
}

bool SampleCountFile::create(const char* path) {
  // Opening a FIFO for writing would wait for a reader; without one it fails at once.
  const int fd =
      ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == ELOOP) return refuse("is a symbolic link (not followed)");
    if (errno == ENXIO) return refuse("not a regular file");
    return fail();
  }
  struct stat info {};
  // Asking the open descriptor, not the path, tests the very file that will be written. A FIFO
  // that has a reader is caught here.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return refuse("not a regular file");
  }
  file = ::fdopen(fd, "w");
  if (file == nullptr) {
    ::close(fd);
    return fail();
  }
  return true;
}

bool SampleCountFile::write(const std::vector<int>& counts) {
  line.clear();
  for (int count : counts) {
    line += std::to_string(count);
    line += ' ';
  }
  line += '\n';
  return std::fwrite(line.data(), 1, line.size(), file) == line.size() || fail();
}

bool SampleCountFile::close() {
  // Output is buffered, so a full disk may show up only here, after write has succeeded.
  const int closed = std::fclose(file);
  // Cleared even on failure: fclose has released the stream, and the destructor must not close it
  // again.
  file = nullptr;
  return closed == 0 || fail();
}

bool SampleCountFile::fail() { return refuse(describeError(errno)); }

bool SampleCountFile::refuse(std::string why) {
  reason = std::move(why);
  return false;
}

}  // namespace quorvan
