/*
 * Checks the helpers that spread numbered tasks over threads, and the reading of a processor quota
 * from cgroup files. The thread tests record which task ran, how often and on which worker. The
 * quota tests build a small file tree in a temporary folder and pass it as the root to
 * cgroupQuotaCores, which combines the group's path with the mount table to find the limit files.
 * A result of 0 means that no limit applies.
 */
#include "util/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/runTool.h"

namespace quorvan {

namespace {

TEST(ParallelFor, EveryTaskRunsOnceForAnyThreadCount) {
  for (unsigned threads : {1u, 2u, 3u, 64u, 5000u}) {
    std::vector<int> runs(100, 0);
    // Each task touches only its own element, so plain ints do as long as no index runs twice.
    parallelFor(threads, runs.size(), [&](size_t k) { ++runs[k]; });
    EXPECT_EQ(runs, std::vector<int>(100, 1)) << threads;
  }
  EXPECT_GE(availableCores(), 1u);
}

TEST(ParallelFor, OneThreadIsTheCallingThread) {
  const std::thread::id caller = std::this_thread::get_id();
  int elsewhere = 0;
  // The counter is a plain int because with one thread nothing runs beside the caller.
  parallelFor(1, 50, [&](size_t) { elsewhere += std::this_thread::get_id() != caller; });
  EXPECT_EQ(elsewhere, 0);
}

// A worker runs one task at a time: its own counter needs no lock.
TEST(ParallelFor, WorkersOwnTheirBuffers) {
  for (unsigned threads : {1u, 4u, 16u}) {
    const size_t count = 2000;
    // Ask with the same thread and task counts as the call below, so that buffers of this size
    // cover each worker number it passes.
    const unsigned workers = workersFor(threads, count);
    EXPECT_EQ(workers, threads);
    std::vector<std::atomic<int>> busy(workers);
    std::vector<size_t> done(workers, 0);
    std::atomic<bool> overlapped{false};
    parallelForWorkers(threads, count, [&](size_t, unsigned worker) {
      ASSERT_LT(worker, workers);
      // An old value other than 0 means that another task with this worker number is still
      // running. The counter is atomic so that such an overlap would show.
      if (busy[worker]++ != 0) overlapped = true;
      ++done[worker];
      --busy[worker];
    });
    EXPECT_FALSE(overlapped);
    size_t total = 0;
    for (size_t n : done) total += n;
    EXPECT_EQ(total, count);
  }
  // The number of workers is limited by the tasks (3 tasks, 3 workers) and by MAX_THREADS, and
  // does not fall below 1 even for no tasks or no threads.
  EXPECT_EQ(workersFor(8, 3), 3u);
  EXPECT_EQ(workersFor(8, 0), 1u);
  EXPECT_EQ(workersFor(0, 10), 1u);
  EXPECT_EQ(workersFor(1000000, 1 << 20), MAX_THREADS);
}

TEST(ParallelFor, ChunksCoverTheRangeOnce) {
  for (size_t grain : {1, 7, 100, 1000}) {
    std::vector<int> runs(250, 0);
    parallelChunks(4, runs.size(), grain, [&](size_t begin, size_t end, unsigned) {
      // A chunk may be shorter than the grain: 250 is not a multiple of 7 or 100, and a grain of
      // 1000 exceeds the whole range.
      EXPECT_LE(end - begin, grain);
      for (size_t k = begin; k < end; ++k) ++runs[k];
    });
    EXPECT_EQ(runs, std::vector<int>(250, 1)) << grain;
  }
}

// An exception that leaves a thread's own function ends the program, so the error has to be
// carried over to the calling thread.
TEST(ParallelFor, ATaskErrorReachesTheCaller) {
  EXPECT_THROW(parallelFor(4, 50,
                           [](size_t k) {
                             if (k == 17) throw std::runtime_error("task");
                           }),
               std::runtime_error);
}

// A file tree as /proc and the cgroup mounts show it.
class CgroupQuota : public ::testing::Test {
 protected:
  void SetUp() override { root = makeTempDir(); }
  void write(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(root + path).parent_path());
    writeFile(root + path, content);
  }
  std::string root;
};

// In each line the fourth field is the part of the hierarchy that is mounted, the fifth is where
// it is mounted, and the file system type follows the dash.
constexpr const char* V2_MOUNT =
    "24 1 0:22 / /sys/fs/cgroup rw,nosuid shared:9 - cgroup2 cgroup2 rw,nsdelegate\n";
constexpr const char* V1_MOUNTS =
    "30 25 0:26 / /sys/fs/cgroup/memory rw shared:12 - cgroup cgroup rw,memory\n"
    "31 25 0:27 / /sys/fs/cgroup/cpu,cpuacct rw shared:13 - cgroup cgroup rw,cpu,cpuacct\n";

TEST_F(CgroupQuota, NoneWithoutLimits) {
  EXPECT_EQ(cgroupQuotaCores(root), 0u);  // nothing to read at all
  write("/proc/self/cgroup", "0::/user.slice\n");
  write("/proc/self/mountinfo", V2_MOUNT);
  write("/sys/fs/cgroup/user.slice/cpu.max", "max 100000\n");
  EXPECT_EQ(cgroupQuotaCores(root), 0u);
}

TEST_F(CgroupQuota, Version2RoundsUpAndTakesTheTightestAncestor) {
  write("/proc/self/cgroup", "0::/a/b\n");
  write("/proc/self/mountinfo", V2_MOUNT);
  write("/sys/fs/cgroup/a/b/cpu.max", "250000 100000\n");
  // 250000 of every 100000 microseconds is 2.5 cores, rounded up to 3. The parent's limit of 1
  // core, written next, then holds for the child too.
  EXPECT_EQ(cgroupQuotaCores(root), 3u);
  write("/sys/fs/cgroup/a/cpu.max", "100000 100000\n");
  EXPECT_EQ(cgroupQuotaCores(root), 1u);
}

TEST_F(CgroupQuota, Version1CpuController) {
  write("/proc/self/cgroup", "5:memory:/job\n4:cpu,cpuacct:/job\n0::/\n");
  write("/proc/self/mountinfo", V1_MOUNTS);
  write("/sys/fs/cgroup/cpu,cpuacct/job/cpu.cfs_quota_us", "400000\n");
  write("/sys/fs/cgroup/cpu,cpuacct/job/cpu.cfs_period_us", "100000\n");
  // 400000 / 100000 gives 4 cores, found through the line that names cpu among the other
  // controllers. A quota of -1 stands for no limit.
  EXPECT_EQ(cgroupQuotaCores(root), 4u);
  write("/sys/fs/cgroup/cpu,cpuacct/job/cpu.cfs_quota_us", "-1\n");
  EXPECT_EQ(cgroupQuotaCores(root), 0u);
}

// A container sees its own group as the mount's root, whether /proc/self/cgroup names
// the full path or, in a cgroup namespace, "/".
TEST_F(CgroupQuota, ContainerMountOfASubtree) {
  write("/proc/self/mountinfo", "40 35 0:30 /docker/abc /sys/fs/cgroup ro - cgroup2 cgroup rw\n");
  write("/sys/fs/cgroup/cpu.max", "150000 100000\n");
  for (const char* group : {"0::/docker/abc\n", "0::/\n"}) {
    write("/proc/self/cgroup", group);
    EXPECT_EQ(cgroupQuotaCores(root), 2u) << group;
  }
}

}  // namespace

}  // namespace quorvan
