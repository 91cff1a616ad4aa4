#pragma once

#include <cstddef>

namespace quorvan {

// The memory this process may use: the physical memory, bounded by a cgroup memory limit
// and by the address-space limit where either is set.
size_t usableMemory();

// Under an address-space limit, caps the allocator's arenas so that they reserve at most a
// quarter of it: glibc reserves 64 MB for each thread's arena whatever it holds, so threads
// alone would exhaust the limit. Without a limit nothing changes. Acts on the first call.
void limitAllocatorArenas();

// The arenas limitAllocatorArenas allows under an address-space limit of `limit` bytes.
int arenasWithin(size_t limit);

}  // namespace quorvan
