#pragma once

#include <cstddef>

namespace quorvan {

// The memory this process may use: the physical memory, bounded by a cgroup memory limit
// and by the address-space limit where either is set.
size_t usableMemory();

}  // namespace quorvan
