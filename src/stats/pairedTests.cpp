#include "stats/pairedTests.h"

#include <algorithm>
#include <cmath>

#include "stats/bootstrap.h"
#include "stats/swapSums.h"
#include "util/parallel.h"

namespace quorvan {

namespace {

constexpr size_t COIN_BITS = 64;
// Trials or resamples that one task computes. A trial block is large enough that building a
// group's swap table costs little beside using it, and small enough that its sums stay in
// the nearer caches.
constexpr size_t TRIAL_BLOCK = 2048;
constexpr size_t LEAST_TRIAL_BLOCK = 64;
constexpr size_t SAMPLE_BLOCK = 16;

size_t ceilDivide(size_t count, size_t by) { return (count + by - 1) / by; }

// Trials per block for drawn trials of each system: TRIAL_BLOCK, or fewer, down to the
// least, while the systems' blocks would leave threads idle (two blocks a thread, so that
// they even out).
size_t trialsPerBlock(size_t drawn, size_t systems, unsigned threads) {
  const size_t busy = threads == 1 ? 1 : 2 * size_t{threads};
  const size_t blocks = std::clamp(ceilDivide(busy, systems), ceilDivide(drawn, TRIAL_BLOCK),
                                   ceilDivide(drawn, LEAST_TRIAL_BLOCK));
  return ceilDivide(drawn, blocks);
}

// sum += row times weight over a width that is a multiple of 4, written so that the
// compiler adds several columns at once.
[[gnu::always_inline]] inline void addRow(double* __restrict sum, const double* __restrict row,
                                          double weight, size_t width) {
  for (size_t c = 0; c < width; c += 4) {
    sum[c] += weight * row[c];
    sum[c + 1] += weight * row[c + 1];
    sum[c + 2] += weight * row[c + 2];
    sum[c + 3] += weight * row[c + 3];
  }
}

// The segments one resample drew, in segment order, and how often it drew each.
struct Resample {
  std::vector<unsigned> segments;
  std::vector<unsigned> counts;  // half the room of doubles, for the many resamples held
};

// One worker's buffers for a block of trials, reused from block to block.
struct TrialScratch {
  SwapSums::Scratch sums;
  std::vector<double> observed;  // per metric
  std::vector<double> a;
  std::vector<double> b;
};

class PairedTests {
 public:
  PairedTests(std::span<Metric* const> metrics, std::span<const SegmentStatistics> statistics,
              const PairedTestPlan& plan, std::vector<MetricResults>& results);
  void bootstrap();
  void randomization();

 private:
  const SegmentStatistics& stats(size_t m, size_t j) const { return statistics[m * systems + j]; }
  const double* totals(size_t j) const { return totalRows.data() + j * width; }
  const double* row(size_t j, size_t segment) const {
    return rows.data() + (j * segments + segment) * width;
  }
  double score(size_t m, const double* row) const { return metrics[m]->score(row + offsets[m]); }
  // |baseline score - system score| on the whole test set.
  double observed(size_t m, size_t j) const {
    return std::fabs(score(m, totals(plan.baseline)) - score(m, totals(j)));
  }
  void scoreResamples(const std::vector<size_t>& scored, std::vector<double>& scores) const;
  void draw(PairedDraws& draws, std::vector<int>& counts, Resample& resample) const;
  void scoreSample(size_t j, const Resample& resample, double* sums) const;
  void summarizeSamples(size_t j, const double* baseScores, const double* ownScores);
  void runShare(std::span<const size_t> tested, const std::vector<SwapSums>& swaps,
                const TrialCoins& share, std::vector<TrialScratch>& scratch,
                std::vector<long long>& exceeded) const;
  void runTrials(size_t j, const SwapSums& swaps, const TrialCoins& coins, TrialScratch& scratch,
                 int* exceeded) const;

  std::span<Metric* const> metrics;
  std::span<const SegmentStatistics> statistics;
  const PairedTestPlan& plan;
  std::vector<MetricResults>& results;
  size_t systems;
  size_t segments;
  // Every metric's columns side by side in one row; width padded to a multiple of 4.
  std::vector<size_t> offsets;
  size_t width = 0;
  // Per system and segment, one row of every column.
  std::vector<double> rows;
  // Per system, every column summed over the whole test set in segment order.
  std::vector<double> totalRows;
};

PairedTests::PairedTests(std::span<Metric* const> metrics,
                         std::span<const SegmentStatistics> statistics, const PairedTestPlan& plan,
                         std::vector<MetricResults>& results)
    : metrics(metrics),
      statistics(statistics),
      plan(plan),
      results(results),
      systems(metrics.empty() ? 0 : statistics.size() / metrics.size()),
      segments(statistics.empty() ? 0 : statistics.front().segments()) {
  for (const Metric* metric : metrics) {
    offsets.push_back(width);
    width += metric->statisticsSize();
  }
  width = (width + 3) / 4 * 4;
  rows.assign(systems * segments * width, 0.0);
  totalRows.assign(systems * width, 0.0);
  for (size_t j = 0; j < systems; ++j) {
    for (size_t m = 0; m < metrics.size(); ++m) {
      const SegmentStatistics& own = stats(m, j);
      for (size_t i = 0; i < segments; ++i) {
        std::copy_n(own.row(i), own.getWidth(),
                    rows.data() + (j * segments + i) * width + offsets[m]);
      }
      own.sum(totalRows.data() + j * width + offsets[m]);
    }
  }
  for (MetricResults& metric : results) metric.systems[plan.baseline].baseline = true;
}

// Resample r draws as many segment indices as there are segments, one output each, after
// the draws of resample r - 1; every system is scored on the same resamples. The baseline is
// scored with the first group of systems, and its scores are kept for the later groups.
void PairedTests::bootstrap() {
  std::vector<size_t> others;
  for (size_t j = 0; j < systems; ++j) {
    if (j != plan.baseline) others.push_back(j);
  }
  if (others.empty()) return;
  const size_t perSystem = metrics.size() * static_cast<size_t>(plan.bootstrapSamples);
  const size_t groupSize =
      std::clamp<size_t>(plan.scoresAtOnce / std::max<size_t>(perSystem, 1), 1, others.size());
  std::vector<double> baseScores(perSystem);
  std::vector<double> groupScores;
  for (size_t first = 0; first < others.size(); first += groupSize) {
    std::vector<size_t> scored;
    if (first == 0) scored.push_back(plan.baseline);
    for (size_t k = first; k < std::min(others.size(), first + groupSize); ++k) {
      scored.push_back(others[k]);
    }
    groupScores.assign(scored.size() * perSystem, 0.0);
    scoreResamples(scored, groupScores);
    if (first == 0) std::copy_n(groupScores.begin(), perSystem, baseScores.begin());
    for (size_t k = first == 0 ? 1 : 0; k < scored.size(); ++k) {
      summarizeSamples(scored[k], baseScores.data(), groupScores.data() + k * perSystem);
    }
  }
}

// scores[(k * metrics + m) * samples + r] is the score of system scored[k] under metric m on
// resample r.
void PairedTests::scoreResamples(const std::vector<size_t>& scored,
                                 std::vector<double>& scores) const {
  const size_t samples = static_cast<size_t>(plan.bootstrapSamples);
  PairedDraws draws(plan.seed);
  const size_t atOnce =
      std::clamp<size_t>(plan.drawsAtOnce / std::max<size_t>(segments, 1), 1, samples);
  std::vector<int> counts;
  std::vector<Resample> resamples(atOnce);
  for (size_t first = 0; first < samples; first += atOnce) {
    const size_t drawn = std::min(atOnce, samples - first);
    for (size_t r = 0; r < drawn; ++r) draw(draws, counts, resamples[r]);
    const size_t blocks = (drawn + SAMPLE_BLOCK - 1) / SAMPLE_BLOCK;
    parallelFor(plan.threads, scored.size() * blocks, [&](size_t task) {
      const size_t k = task / blocks;
      const size_t begin = task % blocks * SAMPLE_BLOCK;
      const size_t end = std::min(drawn, begin + SAMPLE_BLOCK);
      std::vector<double> sums(width);
      double* own = scores.data() + k * metrics.size() * samples;
      for (size_t r = begin; r < end; ++r) {
        scoreSample(scored[k], resamples[r], sums.data());
        for (size_t m = 0; m < metrics.size(); ++m) {
          own[m * samples + first + r] = score(m, sums.data());
        }
      }
    });
    if (plan.progress != nullptr) plan.progress->advance(drawn * scored.size());
  }
}

void PairedTests::draw(PairedDraws& draws, std::vector<int>& counts, Resample& resample) const {
  counts.assign(segments, 0);
  for (size_t d = 0; d < segments; ++d) ++counts[draws.index(segments)];
  resample.segments.clear();
  resample.counts.clear();
  for (size_t i = 0; i < segments; ++i) {
    if (counts[i] == 0) continue;
    resample.segments.push_back(static_cast<unsigned>(i));
    resample.counts.push_back(static_cast<unsigned>(counts[i]));
  }
}

// Each column adds its segments' statistics times their counts in segment order.
void PairedTests::scoreSample(size_t j, const Resample& resample, double* sums) const {
  std::fill_n(sums, width, 0.0);
  for (size_t k = 0; k < resample.segments.size(); ++k) {
    addRow(sums, row(j, resample.segments[k]), static_cast<double>(resample.counts[k]), width);
  }
}

// The system's mean and 95 % half-width over the resamples, and how often a resample's
// difference, centred on the mean difference, reaches the observed one. base and own hold
// the resample scores of every metric, metric after metric.
void PairedTests::summarizeSamples(size_t j, const double* baseScores, const double* ownScores) {
  const size_t samples = static_cast<size_t>(plan.bootstrapSamples);
  for (size_t m = 0; m < metrics.size(); ++m) {
    const double* base = baseScores + m * samples;
    const double* own = ownScores + m * samples;
    double sum = 0;
    double differences = 0;
    bool spread = false;
    for (size_t r = 0; r < samples; ++r) {
      sum += own[r];
      const double resampled = std::fabs(base[r] - own[r]);
      differences += resampled;
      spread = spread || resampled != std::fabs(base[0] - own[0]);
    }
    const double meanDifference = differences / static_cast<double>(samples);
    const double difference = observed(m, j);
    size_t reached = 0;
    for (size_t r = 0; r < samples; ++r) {
      if (std::fabs(base[r] - own[r]) - meanDifference >= difference) ++reached;
    }
    const auto [lower, upper] = intervalOf(std::vector<double>(own, own + samples), 25);
    PairedBootstrap& outcome = results[m].systems[j].pairedBootstrap.emplace();
    outcome.p = spread ? static_cast<double>(reached + 1) / static_cast<double>(samples + 1) : 1;
    outcome.mean = sum / static_cast<double>(samples);
    outcome.halfWidth = (upper - lower) / 2;
  }
}

// Trial t takes ceil(segments / 64) outputs after those of trial t - 1; bit i % 64 of its
// output i / 64 swaps segment i. Every system sees the same trials. The systems go a batch
// at a time, as many as there are threads, so that the swap sums held are one system's per
// thread; draws that all fit at once serve every batch, otherwise each batch draws again.
void PairedTests::randomization() {
  std::vector<size_t> others;
  for (size_t j = 0; j < systems; ++j) {
    if (j != plan.baseline) others.push_back(j);
  }
  const size_t trials = static_cast<size_t>(plan.randomizationTrials);
  const size_t words = (segments + COIN_BITS - 1) / COIN_BITS;
  const size_t atOnce =
      std::clamp<size_t>(plan.drawsAtOnce / std::max<size_t>(words, 1), 1, trials);
  // Word w of trial t at coins[w * drawn + t], so that a group's words lie side by side.
  std::vector<std::uint64_t> coins(atOnce * words);
  auto drawCoins = [&](PairedDraws& draws, size_t drawn) {
    for (size_t t = 0; t < drawn; ++t) {
      for (size_t w = 0; w < words; ++w) coins[w * drawn + t] = draws.coins();
    }
  };
  const bool drawnOnce = atOnce == trials;
  if (drawnOnce) {
    PairedDraws draws(plan.seed);
    drawCoins(draws, trials);
  }
  const size_t batch = workersFor(plan.threads, others.size());
  std::vector<TrialScratch> scratch;
  std::vector<SwapSums> swaps;
  for (size_t first = 0; first < others.size(); first += batch) {
    const std::span<const size_t> tested(others.data() + first,
                                         std::min(batch, others.size() - first));
    swaps.clear();
    for (size_t j : tested) {
      swaps.emplace_back(rows.data() + j * segments * width,
                         rows.data() + plan.baseline * segments * width, segments, width);
    }
    PairedDraws draws(plan.seed);
    std::vector<long long> exceeded(tested.size() * metrics.size(), 0);
    for (size_t done = 0; done < trials; done += atOnce) {
      const size_t drawn = std::min(atOnce, trials - done);
      if (!drawnOnce) drawCoins(draws, drawn);
      runShare(tested, swaps, TrialCoins{coins.data(), drawn, 0, drawn}, scratch, exceeded);
    }
    for (size_t k = 0; k < tested.size(); ++k) {
      for (size_t m = 0; m < metrics.size(); ++m) {
        results[m].systems[tested[k]].pairedRandomizationP =
            static_cast<double>(exceeded[k * metrics.size() + m] + 1) /
            static_cast<double>(trials + 1);
      }
    }
  }
}

// Every trial of one share of draws for a batch of systems, in blocks on the threads.
void PairedTests::runShare(std::span<const size_t> tested, const std::vector<SwapSums>& swaps,
                           const TrialCoins& share, std::vector<TrialScratch>& scratch,
                           std::vector<long long>& exceeded) const {
  const size_t blockTrials = trialsPerBlock(share.trials, tested.size(),
                                            workersFor(plan.threads, share.trials * tested.size()));
  const size_t blocks = ceilDivide(share.trials, blockTrials);
  const size_t tasks = tested.size() * blocks;
  scratch.resize(std::max<size_t>(scratch.size(), workersFor(plan.threads, tasks)));
  std::vector<int> taskExceeded(tasks * metrics.size(), 0);
  parallelForWorkers(plan.threads, tasks, [&](size_t task, unsigned worker) {
    const size_t k = task / blocks;
    const size_t begin = task % blocks * blockTrials;
    const size_t count = std::min(share.trials - begin, blockTrials);
    runTrials(tested[k], swaps[k], TrialCoins{share.words, share.stride, begin, count},
              scratch[worker], taskExceeded.data() + task * metrics.size());
    if (plan.progress != nullptr) plan.progress->advance(count);
  });
  for (size_t task = 0; task < tasks; ++task) {
    for (size_t m = 0; m < metrics.size(); ++m) {
      exceeded[task / blocks * metrics.size() + m] += taskExceeded[task * metrics.size() + m];
    }
  }
}

// For each trial: pseudo-system A is the baseline with the swapped segments taken from the
// system, B the system with them taken from the baseline.
void PairedTests::runTrials(size_t j, const SwapSums& swaps, const TrialCoins& coins,
                            TrialScratch& scratch, int* exceeded) const {
  swaps.sumTrials(coins, scratch.sums);
  const double* base = totals(plan.baseline);
  const double* own = totals(j);
  scratch.observed.resize(metrics.size());
  for (size_t m = 0; m < metrics.size(); ++m) scratch.observed[m] = observed(m, j);
  scratch.a.resize(width);
  scratch.b.resize(width);
  for (size_t c = 0; c < width; ++c) {
    scratch.a[c] = base[c] + 0.0;
    scratch.b[c] = own[c] - 0.0;
  }
  for (size_t t = 0; t < coins.trials; ++t) {
    swaps.swapTotals(scratch.sums, t, base, own, scratch.a.data(), scratch.b.data());
    for (size_t m = 0; m < metrics.size(); ++m) {
      const double difference = std::fabs(score(m, scratch.a.data()) - score(m, scratch.b.data()));
      if (difference >= scratch.observed[m]) ++exceeded[m];
    }
  }
}

}  // namespace

void runPairedTests(std::span<Metric* const> metrics, std::span<const SegmentStatistics> statistics,
                    const PairedTestPlan& plan, std::vector<MetricResults>& results) {
  PairedTests tests(metrics, statistics, plan, results);
  if (plan.progress != nullptr) {
    // Every system's score on every resample; every trial of every system but the baseline.
    const size_t systems = statistics.size() / std::max<size_t>(metrics.size(), 1);
    const size_t resampled = static_cast<size_t>(plan.bootstrapSamples) * systems;
    const size_t trials = static_cast<size_t>(plan.randomizationTrials) * (systems - 1);
    plan.progress->phase("paired tests", resampled + trials);
  }
  if (plan.bootstrapSamples > 0) tests.bootstrap();
  if (plan.randomizationTrials > 0) tests.randomization();
}

}  // namespace quorvan
