#pragma once

#include <cstddef>
#include <functional>

// The threads this process may use: its CPU affinity, bounded by a cgroup CPU quota
// where one is set; at least 1.
unsigned availableCores();

// Runs task(k) for every k in [0, count) on up to `threads` threads, the calling thread
// among them. Tasks are handed out one at a time; a task that writes only its own outputs
// gives the same results for every thread count. The first exception a task throws is
// rethrown here once every thread has stopped.
void parallelFor(unsigned threads, size_t count, const std::function<void(size_t)>& task);
