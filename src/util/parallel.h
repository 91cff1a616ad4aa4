#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace quorvan {

// The threads this process may use: its CPU affinity, bounded by a cgroup CPU quota
// where one is set; at least 1.
unsigned availableCores();

// The CPU quota of the cgroups of this process in whole cores, rounded up; 0 when none
// is set. The files are read below root ("" for the real file system): cgroup v2's
// cpu.max and cgroup v1's cpu.cfs_quota_us, of the process's group and its ancestors.
unsigned cgroupQuotaCores(const std::string& root);

// Never more threads at once than this, whatever is asked for.
inline constexpr unsigned MAX_THREADS = 1024;

// How many threads parallelFor uses for count tasks: never more than the tasks or
// MAX_THREADS, at least 1.
unsigned workersFor(unsigned threads, size_t count);

// Runs task(k) for every k in [0, count) on up to `threads` threads, the calling thread
// among them. Tasks are handed out one at a time; a task that writes only its own outputs
// gives the same results for every thread count. The first exception a task throws is
// rethrown here once every thread has stopped.
void parallelFor(unsigned threads, size_t count, const std::function<void(size_t)>& task);

// The same, telling each task which worker runs it: worker < workersFor(threads, count),
// and a worker runs one task at a time, so per-worker buffers need no locking.
void parallelForWorkers(unsigned threads, size_t count,
                        const std::function<void(size_t, unsigned)>& task);

// Tasks over [0, count) in chunks of `grain` items: task(begin, end, worker).
void parallelChunks(unsigned threads, size_t count, size_t grain,
                    const std::function<void(size_t, size_t, unsigned)>& task);

}  // namespace quorvan
