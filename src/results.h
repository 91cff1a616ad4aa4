#pragma once

#include <optional>
#include <string>
#include <vector>

#include "metricInfo.h"
#include "typedef.h"

// One metric's results for every candidate system, in system order.
struct MetricResults {
  string_T name;
  bool lowerIsBetter = false;
  std::vector<MetricInfo> systems;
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
  bool segmentScores = false;
  bool rawSamples = false;
  // The seed of the bootstrap draws, when there were any.
  std::optional<unsigned> drawSeed;
};
