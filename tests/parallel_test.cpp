/*
 * Checks that parallelFor runs its task exactly once per index and lets a task's exception reach
 * the caller.
 */
#include "parallel.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

TEST(ParallelFor, EveryTaskRunsOnceForAnyThreadCount) {
  for (unsigned threads : {1u, 2u, 3u, 64u}) {
    std::vector<int> runs(100, 0);
    // Each index has its own int, so tasks on different threads need no lock.
    parallelFor(threads, runs.size(), [&](size_t k) { ++runs[k]; });
    EXPECT_EQ(runs, std::vector<int>(100, 1)) << threads;
  }
  EXPECT_GE(availableCores(), 1u);
}

TEST(ParallelFor, ATaskErrorReachesTheCaller) {
  EXPECT_THROW(parallelFor(4, 50,
                           [](size_t k) {
                             if (k == 17) throw std::runtime_error("task");
                           }),
               std::runtime_error);
}

}  // namespace
