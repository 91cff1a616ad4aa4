/*
 * Works out how many threads to use and spreads numbered tasks over them. The core count bounds
 * the CPU affinity by the cgroup quota, and the threads of the task loop draw their indices from
 * one shared atomic counter. The first failure stops further drawing and is rethrown after the
 * join.
 */
#include "parallel.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The cgroup v2 quota ("max" or "quota period") in whole cores, rounded up; 0 for none.
unsigned quotaCores() {
  std::ifstream file("/sys/fs/cgroup/cpu.max");
  std::string quota;
  long long period = 0;
  if (!(file >> quota >> period) || quota == "max" || period <= 0) return 0;
  const long long limit = std::atoll(quota.c_str());
  if (limit <= 0) return 0;
  // A quota of 150000 with period 100000 gives 249999 / 100000 = 2 cores.
  return static_cast<unsigned>((limit + period - 1) / period);
}

}  // namespace

unsigned availableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  unsigned cores = sched_getaffinity(0, sizeof set, &set) == 0
                       ? static_cast<unsigned>(CPU_COUNT(&set))
                       : std::thread::hardware_concurrency();
  if (const unsigned quota = quotaCores(); quota != 0) cores = std::min(cores, quota);
  // hardware_concurrency may return 0 when the count is unknown.
  return std::max(cores, 1u);
}

void parallelFor(unsigned threads, size_t count, const std::function<void(size_t)>& task) {
  const size_t workers = std::min<size_t>(std::max(threads, 1u), count);
  if (workers <= 1) {
    for (size_t k = 0; k < count; ++k) task(k);
    return;
  }
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr error;
  std::mutex errorLock;
  auto work = [&] {
    // An exception leaving a thread's function would end the program.
    try {
      // failed is tested first, so a thread that sees it draws no further index.
      for (size_t k; !failed && (k = next++) < count;) task(k);
    } catch (...) {
      std::lock_guard<std::mutex> guard(errorLock);
      if (!error) error = std::current_exception();
      failed = true;
    }
  };
  std::vector<std::thread> pool;
  pool.reserve(workers - 1);
  for (size_t w = 1; w < workers; ++w) pool.emplace_back(work);
  work();
  for (std::thread& thread : pool) thread.join();
  if (error) std::rethrow_exception(error);
}
