/*
 * Works out how much memory the process may use, and caps glibc's malloc arenas when its address
 * space is limited. usableMemory takes the smallest of the limits it can read, whereas the arena
 * cap follows RLIMIT_AS alone.
 */
#include "util/memoryLimit.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>

namespace quorvan {

namespace {

// What one arena reserves on 64-bit glibc.
constexpr size_t ARENA_RESERVE_BYTES = size_t{64} << 20;

// The cgroup v2 limit in bytes ("max" for none); 0 for none.
size_t cgroupLimit() {
  std::ifstream file("/sys/fs/cgroup/memory.max");
  std::string limit;
  // A file that cannot be read counts as no limit.
  if (!(file >> limit) || limit == "max") return 0;
  return static_cast<size_t>(std::strtoull(limit.c_str(), nullptr, 10));
}

}  // namespace

size_t usableMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  // SIZE_MAX when sysconf fails, so that any other limit wins below.
  size_t memory = pages > 0 && pageSize > 0 ? static_cast<size_t>(pages) * pageSize : SIZE_MAX;
  if (const size_t limit = cgroupLimit(); limit != 0) memory = std::min(memory, limit);
  rlimit addressSpace{};
  if (getrlimit(RLIMIT_AS, &addressSpace) == 0 && addressSpace.rlim_cur != RLIM_INFINITY) {
    memory = std::min<size_t>(memory, addressSpace.rlim_cur);
  }
  return memory;
}

int arenasWithin(size_t limit) {
  // Aims at a quarter of the limit: 4 GiB gives 1 GiB / 64 MiB = 16 arenas.
  return static_cast<int>(std::clamp<size_t>(limit / 4 / ARENA_RESERVE_BYTES, 1, 64));
}

void limitAllocatorArenas() {
  static std::once_flag limited;
  // Later calls do nothing, even if the limit has changed.
  std::call_once(limited, [] {
    rlimit addressSpace{};
    if (getrlimit(RLIMIT_AS, &addressSpace) != 0 || addressSpace.rlim_cur == RLIM_INFINITY) {
      return;
    }
    mallopt(M_ARENA_MAX, arenasWithin(addressSpace.rlim_cur));
  });
}

}  // namespace quorvan
