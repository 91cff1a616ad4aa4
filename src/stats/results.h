#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "stats/metricInfo.h"
#include "stats/pValueCorrection.h"
#include "stats/pairComparisons.h"
#include "stats/runsResult.h"
#include "util/typedef.h"

namespace quorvan {

// One metric's results for every candidate system, in system order.
struct MetricResults {
  string_T name;
  bool lowerIsBetter = false;
  std::vector<MetricInfo> systems;
};

// Systems of several training runs each: the groups, their names (the first file's, or as
// given), and per metric in report order, every system's numbers.
struct RunsResult {
  size_t runs = 1;
  int resamples = 0;
  int shuffles = 0;
  std::vector<string_T> systemNames;
  size_t baseline = 0;
  std::vector<std::vector<SystemRuns>> metrics;
  // With --paired-all: per metric every pair of systems, the p-values adjusted by correction.
  std::vector<std::vector<RunsPair>> pairs;
  Correction correction = Correction::NONE;
};

// What a run computed, ready for any writer: nothing in it is text of the report.
struct RunResult {
  std::vector<string_T> systemNames;
  // The width of the report's name column: the longest name before any cut.
  size_t maxSystemNameLength = 0;
  unsigned numOfSentences = 0;
  unsigned numOfCandidates = 0;
  // References per segment.
  unsigned numOfReferences = 0;
  // In report order.
  std::vector<MetricResults> metrics;
  int bootstrapSize = 0;
  // Resamples and trials of the paired tests; 0 for a test not run.
  int pairedBootstrapSize = 0;
  int pairedRandomizationTrials = 0;
  bool segmentScores = false;
  bool rawSamples = false;
  // The seeds of the bootstrap draws and of the paired tests' draws, when there were any.
  std::optional<unsigned> drawSeed;
  std::optional<std::uint64_t> pairedSeed;
  // With --runs.
  std::optional<RunsResult> runs;
  // With every pair tested: one entry per metric, in report order, and how their p-values
  // were adjusted.
  std::vector<MetricComparisons> comparisons;
  Correction correction = Correction::NONE;
  // The level below which an adjusted p-value splits a ranking cluster.
  double alpha = 0.05;
  // Whether the pairs carry the human agreement of their differences.
  bool humanAgreement = false;
};

}  // namespace quorvan
