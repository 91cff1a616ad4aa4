#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "metrics/metric.h"
#include "stats/results.h"
#include "stats/segmentStatistics.h"
#include "util/progress.h"

namespace quorvan {

// The draws of the paired tests. std::mt19937_64 is the one generator whose sequence the C++
// standard fixes; the standard distributions are not (libraries map the raw outputs differently),
// so the outputs are mapped here by rules of our own.
class PairedDraws {
 public:
  explicit PairedDraws(std::uint64_t seed) : engine(seed) {}
  // floor(x * count / 2^64) of the next output x: an index in [0, count).
  size_t index(size_t count) {
    return static_cast<size_t>((static_cast<unsigned __int128>(engine()) * count) >> 64);
  }
  // 64 fair coins: bit k of the next output is coin k.
  std::uint64_t coins() { return engine(); }

 private:
  std::mt19937_64 engine;
};

// Which paired tests to run, and how.
struct PairedTestPlan {
  // 0 leaves a test out.
  int bootstrapSamples = 0;
  int randomizationTrials = 0;
  size_t baseline = 0;
  std::uint64_t seed = 12345;
  unsigned threads = 1;
  // How many draws (segment indices, 64-coin words) are held at once: bounds the memory of many
  // trials over a long test set; the outcome does not depend on it.
  size_t drawsAtOnce = size_t{1} << 20;
  // How many resample scores (per metric, system and resample) the bootstrap holds at once:
  // beyond it, the systems are scored a group at a time on the same draws made again, the
  // baseline's scores kept throughout; the outcome does not depend on it.
  size_t scoresAtOnce = size_t{1} << 23;
  // Told of every resample and trial done, when there is one.
  ProgressLine* progress = nullptr;
};

// Compares every system with the baseline under every metric. statistics holds one entry per metric
// and system, metric after metric (as Run keeps them); results one entry per metric, whose systems
// get the baseline mark and the tests' outcomes. Each test starts its draws afresh from the seed,
// so its p-values do not depend on the other test, and every resample or trial is computed alone,
// so they do not depend on the thread count. When every resample differs from the baseline by
// the same amount (one segment, say), the bootstrap has nothing to test against, and its p is 1.
void runPairedTests(std::span<Metric* const> metrics, std::span<const SegmentStatistics> statistics,
                    const PairedTestPlan& plan, std::vector<MetricResults>& results);

}  // namespace quorvan
