#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "metrics/metric.h"
#include "stats/pairedTests.h"
#include "stats/runsResult.h"
#include "stats/segmentStatistics.h"

namespace quorvan {

// Systems evaluated over several training runs each: the candidate files come as
// consecutive groups of `runs` files, one group per system.
struct RunsPlan {
  size_t runs = 1;
  // Resamples per run for the selection deviation (at least 2) and shuffles of the
  // stratified randomization test (0 leaves the test out).
  int bootstrapSamples = 10000;
  int shuffles = 10000;
  // The system (group) the others are tested against.
  size_t baseline = 0;
  std::uint64_t seed = 12345;
  unsigned threads = 1;
};

// The shuffles' draws, one shuffle after another from PairedDraws(seed): first
// ceil(runs * segments / 64) words of coins, bit k % 64 of word k / 64 swapping row
// k = r * segments + i (run r, segment i); then, segment after segment, a permutation of
// the runs by Fisher-Yates (for j = runs - 1 down to 1, swap j with index(j + 1)). One run
// draws no permutation, so it draws exactly as the paired randomization test does.
class StratifiedShuffle {
 public:
  StratifiedShuffle(size_t runs, size_t segments) : runs(runs), segments(segments) {}
  size_t coinWords() const { return (runs * segments + 63) / 64; }
  // coins gets coinWords() words; permutation[i * runs + r] is the run that row r of
  // segment i is paired with.
  void draw(PairedDraws& draws, std::uint64_t* coins, std::uint32_t* permutation) const;

 private:
  size_t runs;
  size_t segments;
};

// statistics holds one entry per metric and candidate file, metric after metric, the files in
// command-line order (system after system, run after run). The result holds, per metric, one
// entry per system. Every run of every system is resampled on the same resamples, drawn from
// PairedDraws(seed) as the paired bootstrap draws them; the test starts afresh from the seed
// and every system sees the same shuffles. Each resample and shuffle is summed alone in a fixed
// order, so nothing depends on the thread count.
std::vector<std::vector<SystemRuns>> evaluateRuns(std::span<Metric* const> metrics,
                                                  std::span<const SegmentStatistics> statistics,
                                                  const RunsPlan& plan);

// The stratified randomization test of system `system` against plan.baseline over pooled runs:
// the observed difference is that of the pooled corpora; each shuffle pairs row r of segment i
// of the baseline with row permutation[r] of the system, swaps the pair when its coin says so,
// and counts when |M(X) - M(Y)| reaches it. p = (count + 1) / (shuffles + 1), per metric.
std::vector<double> stratifiedRandomization(std::span<Metric* const> metrics,
                                            std::span<const SegmentStatistics> statistics,
                                            const RunsPlan& plan, size_t system);

// Every pair of systems under every metric by the stratified test, each pair on the same
// shuffles; per metric, the pairs in order (0, 1), (0, 2), ..., (1, 2), ..., their adjusted
// p-values left equal to the raw ones. means[m][s] is the mean of system s under metric m.
std::vector<std::vector<RunsPair>> everyPairOfRuns(std::span<Metric* const> metrics,
                                                   std::span<const SegmentStatistics> statistics,
                                                   const RunsPlan& plan,
                                                   const std::vector<std::vector<double>>& means);

}  // namespace quorvan
