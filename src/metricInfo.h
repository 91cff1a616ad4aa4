#pragma once

#include <vector>

// The score of one candidate system under one metric, with what the run computed
// around it: the interval and the sample scores of the bootstrap, the segment scores.
struct MetricInfo {
  double MTrating = 0;
  bool hasInterval = false;
  double lowerMTrating = 0;
  double upperMTrating = 0;
  // In sample order; empty without bootstrap samples.
  std::vector<double> sampleRatings;
  // One per segment, when per-segment scores were asked for.
  std::vector<double> segmentMTratings;
};
