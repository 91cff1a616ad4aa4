#include "util/parallel.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "util/memoryLimit.h"

namespace quorvan {

namespace {

// Whole cores for a quota per period, rounded up; 0 for no limit.
unsigned coresOf(long long quota, long long period) {
  if (quota <= 0 || period <= 0) return 0;
  return static_cast<unsigned>(std::min<long long>((quota + period - 1) / period, 1 << 20));
}

// v2: "max PERIOD" or "QUOTA PERIOD".
unsigned v2Quota(const std::string& directory) {
  std::ifstream file(directory + "/cpu.max");
  std::string quota;
  long long period = 0;
  if (!(file >> quota >> period) || quota == "max") return 0;
  try {
    return coresOf(std::stoll(quota), period);
  } catch (const std::exception&) {
    return 0;
  }
}

// v1: a quota of -1 means none.
unsigned v1Quota(const std::string& directory) {
  std::ifstream quotaFile(directory + "/cpu.cfs_quota_us");
  std::ifstream periodFile(directory + "/cpu.cfs_period_us");
  long long quota = 0;
  long long period = 0;
  if (!(quotaFile >> quota) || !(periodFile >> period)) return 0;
  return coresOf(quota, period);
}

// One hierarchy the process belongs to: where it is mounted and the process's group.
struct Hierarchy {
  bool v2 = false;
  std::string mountRoot;   // the group that the mount shows at its mount point
  std::string mountPoint;  // below the root given to cgroupQuotaCores
  std::string group;       // the process's group, as /proc/self/cgroup names it
};

bool listsController(const std::string& list, const std::string& controller) {
  std::stringstream items(list);
  for (std::string item; std::getline(items, item, ',');) {
    if (item == controller) return true;
  }
  return false;
}

// The cgroup v2 group and the v1 group of the cpu controller, from /proc/self/cgroup.
void readGroups(const std::string& root, std::string& v2Group, std::string& v1Group) {
  std::ifstream file(root + "/proc/self/cgroup");
  for (std::string line; std::getline(file, line);) {
    const size_t first = line.find(':');
    const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const std::string group = line.substr(second + 1);
    if (line.compare(0, first, "0") == 0 && controllers.empty()) v2Group = group;
    if (listsController(controllers, "cpu")) v1Group = group;
  }
}

// The mounts of both kinds from /proc/self/mountinfo: "ID PARENT DEV ROOT POINT OPTIONS
// [TAGS...] - TYPE SOURCE SUPEROPTIONS".
std::vector<Hierarchy> readMounts(const std::string& root) {
  std::vector<Hierarchy> mounts;
  std::ifstream file(root + "/proc/self/mountinfo");
  for (std::string line; std::getline(file, line);) {
    std::istringstream fields(line);
    std::string id, parent, device, mountRoot, mountPoint, field;
    if (!(fields >> id >> parent >> device >> mountRoot >> mountPoint)) continue;
    while (fields >> field && field != "-") {
    }
    std::string type, source, superOptions;
    if (!(fields >> type >> source >> superOptions)) continue;
    if (type == "cgroup2") mounts.push_back({true, mountRoot, mountPoint, {}});
    if (type == "cgroup" && listsController(superOptions, "cpu")) {
      mounts.push_back({false, mountRoot, mountPoint, {}});
    }
  }
  return mounts;
}

// The smallest quota of the group and every ancestor up to the mount point.
unsigned hierarchyQuota(const std::string& root, const Hierarchy& hierarchy) {
  std::string relative = hierarchy.group;
  if (hierarchy.mountRoot != "/") {
    // A mount of a subtree: the group is below the mount's root, or it is the root itself
    // as a cgroup namespace shows it.
    relative = relative.starts_with(hierarchy.mountRoot)
                   ? relative.substr(hierarchy.mountRoot.size())
                   : std::string();
  }
  if (relative.find("..") != std::string::npos) return 0;
  std::string directory = root + hierarchy.mountPoint;
  const size_t top = directory.size();
  directory += relative;
  while (directory.size() > top && directory.back() == '/') directory.pop_back();
  unsigned cores = 0;
  for (;;) {
    const unsigned quota = hierarchy.v2 ? v2Quota(directory) : v1Quota(directory);
    if (quota != 0) cores = cores == 0 ? quota : std::min(cores, quota);
    if (directory.size() <= top) break;
    directory.resize(std::max(directory.rfind('/'), top));
  }
  return cores;
}

// Workers keep their data on the heap; glibc's default of 8 MB a thread would put 64 workers
// at half a gigabyte of address space before they hold anything.
constexpr size_t WORKER_STACK_BYTES = size_t{2} << 20;

// A joinable thread with a small stack.
class WorkerThread {
 public:
  // False when the system refuses another thread; nothing then runs.
  bool start(std::function<void()> body) {
    auto owned = std::make_unique<std::function<void()>>(std::move(body));
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    pthread_attr_setstacksize(&attributes, WORKER_STACK_BYTES);
    const int failed = pthread_create(&thread, &attributes, run, owned.get());
    pthread_attr_destroy(&attributes);
    if (failed != 0) return false;
    // The thread owns the task from here on and deletes it when it is done.
    owned.release();  // NOLINT(bugprone-unused-return-value)
    return true;
  }
  void join() { pthread_join(thread, nullptr); }

 private:
  static void* run(void* body) {
    std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(body));
    (*owned)();
    return nullptr;
  }

  pthread_t thread{};
};

}  // namespace

unsigned cgroupQuotaCores(const std::string& root) {
  std::string v2Group;
  std::string v1Group;
  readGroups(root, v2Group, v1Group);
  unsigned cores = 0;
  for (Hierarchy& hierarchy : readMounts(root)) {
    hierarchy.group = hierarchy.v2 ? v2Group : v1Group;
    if (hierarchy.group.empty() || hierarchy.group[0] != '/') continue;
    const unsigned quota = hierarchyQuota(root, hierarchy);
    if (quota != 0) cores = cores == 0 ? quota : std::min(cores, quota);
  }
  return cores;
}

unsigned availableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  unsigned cores = sched_getaffinity(0, sizeof set, &set) == 0
                       ? static_cast<unsigned>(CPU_COUNT(&set))
                       : std::thread::hardware_concurrency();
  if (const unsigned quota = cgroupQuotaCores(""); quota != 0) cores = std::min(cores, quota);
  return std::max(cores, 1u);
}

unsigned workersFor(unsigned threads, size_t count) {
  const size_t wanted = std::min<size_t>(std::clamp(threads, 1u, MAX_THREADS), count);
  return static_cast<unsigned>(std::max<size_t>(wanted, 1));
}

void parallelForWorkers(unsigned threads, size_t count,
                        const std::function<void(size_t, unsigned)>& task) {
  const unsigned workers = workersFor(threads, count);
  if (workers == 1) {
    for (size_t k = 0; k < count; ++k) task(k, 0);
    return;
  }
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr error;
  std::mutex errorLock;
  auto work = [&](unsigned worker) {
    try {
      for (size_t k; !failed && (k = next++) < count;) task(k, worker);
    } catch (...) {
      std::lock_guard<std::mutex> guard(errorLock);
      if (!error) error = std::current_exception();
      failed = true;
    }
  };
  limitAllocatorArenas();
  // Fewer threads than asked for when the system refuses one: the ones that started and
  // this one do the work, and tasks are handed out the same way.
  std::vector<WorkerThread> pool(workers - 1);
  size_t started = 0;
  while (started < pool.size() &&
         pool[started].start([&work, started] { work(static_cast<unsigned>(started + 1)); })) {
    ++started;
  }
  work(0);
  for (size_t w = 0; w < started; ++w) pool[w].join();
  if (error) std::rethrow_exception(error);
}

void parallelFor(unsigned threads, size_t count, const std::function<void(size_t)>& task) {
  parallelForWorkers(threads, count, [&task](size_t k, unsigned) { task(k); });
}

void parallelChunks(unsigned threads, size_t count, size_t grain,
                    const std::function<void(size_t, size_t, unsigned)>& task) {
  grain = std::max<size_t>(grain, 1);
  const size_t chunks = (count + grain - 1) / grain;
  parallelForWorkers(threads, chunks, [&](size_t chunk, unsigned worker) {
    const size_t begin = chunk * grain;
    task(begin, std::min(count, begin + grain), worker);
  });
}

}  // namespace quorvan
