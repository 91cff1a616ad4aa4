#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace quorvan {

// One system's numbers under one metric.
struct SystemRuns {
  // In run order.
  std::vector<double> runScores;
  double mean = 0;
  // The sample deviation of the run scores; none with a single run.
  std::optional<double> optimizerDeviation;
  // The mean over runs of each run's bootstrap deviation.
  double selectionDeviation = 0;
  // Against the baseline; none for the baseline itself or without the test.
  std::optional<double> p;
  // The run whose score is the median, the upper one for an even count.
  size_t medianRun = 0;
  bool baseline = false;
};

// Two systems of runs compared by the stratified test: first before second in system order;
// the difference is of their means (first minus second).
struct RunsPair {
  size_t first = 0;
  size_t second = 0;
  double difference = 0;
  double p = 1;
  double adjustedP = 1;
};

}  // namespace quorvan
