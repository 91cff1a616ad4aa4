/*
 * Evaluates systems that come as several runs each: a score per run, the spread between runs and
 * under resampling, and p-values against a baseline from stratified shuffles. The constructor puts
 * all metrics' statistics side by side in one table and pools each system's runs; the later steps
 * only read these, so threads can share them. Random draws are made serially before the parallel
 * blocks that use them, so the thread count does not change the outcome. The bootstrap and the
 * shuffles each start afresh from the plan's seed. Files must come system after system, each
 * system's runs together.
 */
#include "stats/runsPerSystem.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "util/parallel.h"

namespace quorvan {

namespace {

constexpr size_t COIN_BITS = 64;
// Resamples or shuffles that one task computes.
constexpr size_t BLOCK = 16;
// Draws (segment indices, coin words and permutation entries) held at once.
constexpr size_t DRAWS_AT_ONCE = size_t{1} << 22;

// The sample standard deviation (divisor count - 1), both passes in order.
double deviationOf(const double* values, size_t count) {
  // A single value has no spread to estimate, and its divisor would be 0.
  if (count < 2) return 0;
  double sum = 0;
  for (size_t k = 0; k < count; ++k) sum += values[k];
  const double mean = sum / static_cast<double>(count);
  double squares = 0;
  for (size_t k = 0; k < count; ++k) squares += (values[k] - mean) * (values[k] - mean);
  return std::sqrt(squares / static_cast<double>(count - 1));
}

// Keeps the plan by reference and the metrics as a span, so both must outlive the object.
class RunsEvaluation {
 public:
  RunsEvaluation(std::span<Metric* const> metrics, std::span<const SegmentStatistics> statistics,
                 const RunsPlan& plan);
  std::vector<std::vector<SystemRuns>> evaluate() const;
  // Per system (the baseline's entry empty), one p per metric.
  std::vector<std::vector<double>> randomization(const std::vector<size_t>& systems) const;

 private:
  // A file's index is system * runs + run: with 3 runs, file 5 is run 2 of system 1.
  const double* row(size_t file, size_t segment) const {
    return rows.data() + (file * segments + segment) * width;
  }
  double score(size_t m, const double* sums) const { return metrics[m]->score(sums + offsets[m]); }
  const double* pooled(size_t system) const { return pooledRows.data() + system * width; }
  // scores[(file * metrics + m) * samples + b]: the score of a file on resample b.
  std::vector<double> resampleScores() const;
  void runShuffles(size_t system, const std::uint64_t* coins, const std::uint32_t* permutation,
                   size_t shuffles, const double* observed, long long* reached) const;

  std::span<Metric* const> metrics;
  const RunsPlan& plan;
  // Members are initialised in the order of declaration and systems is computed from files, so
  // files has to stay ahead of it.
  size_t files;
  size_t systems;
  size_t segments;
  std::vector<size_t> offsets;
  size_t width = 0;
  std::vector<double> rows;
  // Per system, every run's rows added in row order (run after run, segment after segment).
  std::vector<double> pooledRows;
};

RunsEvaluation::RunsEvaluation(std::span<Metric* const> metrics,
                               std::span<const SegmentStatistics> statistics, const RunsPlan& plan)
    : metrics(metrics),
      plan(plan),
      files(metrics.empty() ? 0 : statistics.size() / metrics.size()),
      systems(plan.runs == 0 ? 0 : files / plan.runs),
      segments(statistics.empty() ? 0 : statistics.front().segments()) {
  // Metrics with 3 and 5 statistics get offsets 0 and 3 and a width of 8.
  for (const Metric* metric : metrics) {
    offsets.push_back(width);
    width += metric->statisticsSize();
  }
  rows.assign(files * segments * width, 0.0);
  for (size_t m = 0; m < metrics.size(); ++m) {
    for (size_t f = 0; f < files; ++f) {
      // The input runs metric after metric, while rows runs file after file with the metrics
      // joined, so the indices are turned round here.
      const SegmentStatistics& own = statistics[m * files + f];
      for (size_t i = 0; i < segments; ++i) {
        std::copy_n(own.row(i), own.getWidth(),
                    rows.data() + (f * segments + i) * width + offsets[m]);
      }
    }
  }
  pooledRows.assign(systems * width, 0.0);
  for (size_t s = 0; s < systems; ++s) {
    double* sums = pooledRows.data() + s * width;
    for (size_t f = s * plan.runs; f < (s + 1) * plan.runs; ++f) {
      for (size_t i = 0; i < segments; ++i) {
        for (size_t c = 0; c < width; ++c) sums[c] += row(f, i)[c];
      }
    }
  }
}

// Resample b draws as many segment indices as there are segments, one output each, after the
// draws of resample b - 1.
std::vector<double> RunsEvaluation::resampleScores() const {
  const size_t samples = static_cast<size_t>(plan.bootstrapSamples);
  std::vector<double> scores(files * metrics.size() * samples);
  // At least one resample is held, however long the test set; with 1000 segments, 4194304 / 1000
  // allows 4194. All batches draw on from the same generator, so the batch size does not affect
  // the scores.
  const size_t atOnce =
      std::clamp<size_t>(DRAWS_AT_ONCE / std::max<size_t>(segments, 1), 1, samples);
  std::vector<std::vector<unsigned>> counts(atOnce, std::vector<unsigned>(segments));
  PairedDraws draws(plan.seed);
  for (size_t first = 0; first < samples; first += atOnce) {
    const size_t drawn = std::min(atOnce, samples - first);
    for (size_t b = 0; b < drawn; ++b) {
      std::fill(counts[b].begin(), counts[b].end(), 0U);
      for (size_t d = 0; d < segments; ++d) ++counts[b][draws.index(segments)];
    }
    const size_t blocks = (drawn + BLOCK - 1) / BLOCK;
    // Tasks go file by file, then block by block. With 40 resamples drawn there are 3 blocks, and
    // task 4 is file 1 with resamples 16 to 31. Each task writes its own cells of scores, so no
    // lock is needed.
    parallelFor(plan.threads, files * blocks, [&](size_t task) {
      const size_t f = task / blocks;
      const size_t begin = task % blocks * BLOCK;
      std::vector<double> sums(width);
      for (size_t b = begin; b < std::min(drawn, begin + BLOCK); ++b) {
        std::fill(sums.begin(), sums.end(), 0.0);
        for (size_t i = 0; i < segments; ++i) {
          if (counts[b][i] == 0) continue;
          // A segment drawn twice adds its row once with weight 2.
          const double weight = counts[b][i];
          const double* own = row(f, i);
          for (size_t c = 0; c < width; ++c) sums[c] += weight * own[c];
        }
        // The metric scores the summed statistics of the whole resample; segment scores are not
        // averaged.
        for (size_t m = 0; m < metrics.size(); ++m) {
          scores[(f * metrics.size() + m) * samples + first + b] = score(m, sums.data());
        }
      }
    });
  }
  return scores;
}

// Runs the bootstrap first and then, if shuffles are asked for, the randomization of every system
// but the baseline, and gathers both by metric and system. The baseline's p is not set, nor is any
// p without shuffles.
std::vector<std::vector<SystemRuns>> RunsEvaluation::evaluate() const {
  const size_t samples = static_cast<size_t>(plan.bootstrapSamples);
  const std::vector<double> resampled = resampleScores();
  std::vector<size_t> tested;
  for (size_t s = 0; s < systems; ++s) {
    if (s != plan.baseline) tested.push_back(s);
  }
  std::vector<std::vector<double>> ps;
  if (plan.shuffles > 0) ps = randomization(tested);
  std::vector<std::vector<SystemRuns>> outcome(metrics.size(), std::vector<SystemRuns>(systems));
  std::vector<double> sums(width);
  for (size_t s = 0; s < systems; ++s) {
    for (size_t m = 0; m < metrics.size(); ++m) {
      SystemRuns& own = outcome[m][s];
      own.baseline = s == plan.baseline;
      double deviations = 0;
      for (size_t r = 0; r < plan.runs; ++r) {
        const size_t f = s * plan.runs + r;
        std::fill(sums.begin(), sums.end(), 0.0);
        for (size_t i = 0; i < segments; ++i) {
          for (size_t c = 0; c < width; ++c) sums[c] += row(f, i)[c];
        }
        own.runScores.push_back(score(m, sums.data()));
        // The samples are the innermost index of resampled, so one file's scores under one metric
        // lie side by side and can be passed as a plain array.
        deviations += deviationOf(resampled.data() + (f * metrics.size() + m) * samples, samples);
      }
      const double runs = static_cast<double>(plan.runs);
      own.mean = std::accumulate(own.runScores.begin(), own.runScores.end(), 0.0) / runs;
      // One run says nothing about the spread between runs, so the field then keeps its initial
      // value.
      if (plan.runs > 1) own.optimizerDeviation = deviationOf(own.runScores.data(), plan.runs);
      // This is the mean of the runs' own deviations, not the deviation of their samples taken
      // together: 0.2 and 0.4 give 0.3.
      own.selectionDeviation = deviations / runs;
      std::vector<size_t> order(plan.runs);
      std::iota(order.begin(), order.end(), size_t{0});
      std::stable_sort(order.begin(), order.end(),
                       [&](size_t x, size_t y) { return own.runScores[x] < own.runScores[y]; });
      // For an even number of runs this is the upper of the two middle ones. Scores 0.31, 0.29,
      // 0.30, 0.33 sort as runs 1, 2, 0, 3, and position 4 / 2 = 2 picks run 0.
      own.medianRun = order[plan.runs / 2];
    }
  }
  // ps follows the order of tested, which skips the baseline, so k has to be mapped back to a
  // system index.
  for (size_t k = 0; k < tested.size() && !ps.empty(); ++k) {
    for (size_t m = 0; m < metrics.size(); ++m) outcome[m][tested[k]].p = ps[k][m];
  }
  return outcome;
}

// Counts, per tested system and metric, the shuffles whose difference is at least the observed
// one. All tested systems share the same shuffles, so a system's p-values do not depend on which
// others are tested with it. The result follows the order of tested.
std::vector<std::vector<double>> RunsEvaluation::randomization(
    const std::vector<size_t>& tested) const {
  const size_t shuffles = static_cast<size_t>(plan.shuffles);
  const StratifiedShuffle shuffle(plan.runs, segments);
  const size_t words = shuffle.coinWords();
  const size_t perShuffle = words + plan.runs * segments;
  const size_t atOnce =
      std::clamp<size_t>(DRAWS_AT_ONCE / std::max<size_t>(perShuffle, 1), 1, shuffles);
  std::vector<std::uint64_t> coins(atOnce * words);
  std::vector<std::uint32_t> permutations(atOnce * plan.runs * segments);
  std::vector<double> observed(tested.size() * metrics.size());
  for (size_t k = 0; k < tested.size(); ++k) {
    for (size_t m = 0; m < metrics.size(); ++m) {
      // The absolute difference makes the test two-sided. It is taken on the pooled statistics of
      // all runs, as the shuffled differences are, so that the two can be compared.
      observed[k * metrics.size() + m] =
          std::fabs(score(m, pooled(plan.baseline)) - score(m, pooled(tested[k])));
    }
  }
  std::vector<long long> reached(tested.size() * metrics.size(), 0);
  PairedDraws draws(plan.seed);
  for (size_t first = 0; first < shuffles; first += atOnce) {
    const size_t drawn = std::min(atOnce, shuffles - first);
    for (size_t t = 0; t < drawn; ++t) {
      shuffle.draw(draws, coins.data() + t * words, permutations.data() + t * plan.runs * segments);
    }
    const size_t blocks = (drawn + BLOCK - 1) / BLOCK;
    // Each task counts in its own slots, so the threads share no counter; the slots are added up
    // once the loop is done.
    std::vector<long long> blockReached(tested.size() * blocks * metrics.size(), 0);
    parallelFor(plan.threads, tested.size() * blocks, [&](size_t task) {
      const size_t k = task / blocks;
      const size_t begin = task % blocks * BLOCK;
      runShuffles(tested[k], coins.data() + begin * words,
                  permutations.data() + begin * plan.runs * segments,
                  std::min(drawn - begin, BLOCK), observed.data() + k * metrics.size(),
                  blockReached.data() + task * metrics.size());
    });
    for (size_t task = 0; task < tested.size() * blocks; ++task) {
      for (size_t m = 0; m < metrics.size(); ++m) {
        reached[task / blocks * metrics.size() + m] += blockReached[task * metrics.size() + m];
      }
    }
  }
  std::vector<std::vector<double>> ps(tested.size(), std::vector<double>(metrics.size()));
  for (size_t k = 0; k < tested.size(); ++k) {
    for (size_t m = 0; m < metrics.size(); ++m) {
      // The added 1 counts the observed arrangement as one more shuffle, so p cannot be 0: 4 of
      // 999 shuffles give 5 / 1000 = 0.005.
      ps[k][m] = static_cast<double>(reached[k * metrics.size() + m] + 1) /
                 static_cast<double>(shuffles + 1);
    }
  }
  return ps;
}

// X is the baseline with every swapped row replaced by its paired row of the system, Y the
// system with the same rows replaced the other way: X = A + S, Y = B - S, where S sums, in row
// order, the differences of the swapped pairs.
void RunsEvaluation::runShuffles(size_t system, const std::uint64_t* coins,
                                 const std::uint32_t* permutation, size_t shuffles,
                                 const double* observed, long long* reached) const {
  // This must be the same stride with which the caller laid out the coins, or trials would read
  // each other's words.
  const size_t words = StratifiedShuffle(plan.runs, segments).coinWords();
  const double* base = pooled(plan.baseline);
  const double* own = pooled(system);
  std::vector<double> swapped(width);
  std::vector<double> x(width);
  std::vector<double> y(width);
  for (size_t t = 0; t < shuffles; ++t) {
    const std::uint64_t* coin = coins + t * words;
    const std::uint32_t* paired = permutation + t * plan.runs * segments;
    std::fill(swapped.begin(), swapped.end(), 0.0);
    // k walks the baseline's rows, run after run. With 100 segments, k = 230 is segment 30 of run
    // 2, and its coin is bit 38 of word 3.
    for (size_t k = 0; k < plan.runs * segments; ++k) {
      if ((coin[k / COIN_BITS] >> (k % COIN_BITS) & 1) == 0) continue;
      const size_t r = k / segments;
      const size_t i = k % segments;
      const double* a = row(plan.baseline * plan.runs + r, i);
      // Rows are exchanged only within a segment, though perhaps between different runs. The
      // permutation names each of the system's runs once per segment, so no row of the system is
      // swapped twice.
      const double* b = row(system * plan.runs + paired[i * plan.runs + r], i);
      for (size_t c = 0; c < width; ++c) swapped[c] += b[c] - a[c];
    }
    // Only the swapped rows had to be visited; the pooled sums supply the rest. What x gains y
    // loses, apart from rounding.
    for (size_t c = 0; c < width; ++c) {
      x[c] = base[c] + swapped[c];
      y[c] = own[c] - swapped[c];
    }
    for (size_t m = 0; m < metrics.size(); ++m) {
      // Ties count as reached, so with finite scores an observed difference of 0 ends in a p-value
      // of 1.
      if (std::fabs(score(m, x.data()) - score(m, y.data())) >= observed[m]) ++reached[m];
    }
  }
}

}  // namespace

// Takes the outputs for the coins first, then those for the permutations, segment by segment.
// Changing this order would change the p-values that a given seed yields.
void StratifiedShuffle::draw(PairedDraws& draws, std::uint64_t* coins,
                             std::uint32_t* permutation) const {
  for (size_t w = 0; w < coinWords(); ++w) coins[w] = draws.coins();
  for (size_t i = 0; i < segments; ++i) {
    std::uint32_t* runOrder = permutation + i * runs;
    std::iota(runOrder, runOrder + runs, std::uint32_t{0});
    // A Fisher-Yates shuffle from the last position down. With 3 runs j is 2 and then 1, which
    // takes two outputs; a single run takes none and stays paired with itself.
    for (size_t j = runs; j-- > 1;) std::swap(runOrder[j], runOrder[draws.index(j + 1)]);
  }
}

std::vector<std::vector<SystemRuns>> evaluateRuns(std::span<Metric* const> metrics,
                                                  std::span<const SegmentStatistics> statistics,
                                                  const RunsPlan& plan) {
  return RunsEvaluation(metrics, statistics, plan).evaluate();
}

// With shuffles above 0, gives the system the same p-values as evaluateRuns would, without the
// cost of the bootstrap.
std::vector<double> stratifiedRandomization(std::span<Metric* const> metrics,
                                            std::span<const SegmentStatistics> statistics,
                                            const RunsPlan& plan, size_t system) {
  return RunsEvaluation(metrics, statistics, plan).randomization({system}).front();
}

// Takes each system but the last as the baseline for those after it, so every pair appears once,
// in the order (0, 1), (0, 2), ..., (1, 2). The plan's own baseline plays no part. means is
// indexed by metric, then system.
std::vector<std::vector<RunsPair>> everyPairOfRuns(std::span<Metric* const> metrics,
                                                   std::span<const SegmentStatistics> statistics,
                                                   const RunsPlan& plan,
                                                   const std::vector<std::vector<double>>& means) {
  const size_t systems = metrics.empty() ? 0 : statistics.size() / metrics.size() / plan.runs;
  std::vector<std::vector<RunsPair>> pairs(metrics.size());
  for (size_t first = 0; first + 1 < systems; ++first) {
    // Only the baseline changes in the copy; the seed stays, so all pairs are tested on the same
    // shuffles.
    RunsPlan against = plan;
    against.baseline = first;
    std::vector<size_t> later;
    for (size_t second = first + 1; second < systems; ++second) later.push_back(second);
    const auto ps = RunsEvaluation(metrics, statistics, against).randomization(later);
    for (size_t k = 0; k < later.size(); ++k) {
      for (size_t m = 0; m < metrics.size(); ++m) {
        const double difference = means[m][first] - means[m][later[k]];
        // The raw p-value fills both of the last two fields, as no correction is applied here.
        pairs[m].push_back({first, later[k], difference, ps[k][m], ps[k][m]});
      }
    }
  }
  return pairs;
}

}  // namespace quorvan
