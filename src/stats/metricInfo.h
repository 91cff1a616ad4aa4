#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorvan {

// A system's paired bootstrap against the baseline: its mean score over the resamples,
// the half-width of its 95 % interval, and the p-value of the difference.
struct PairedBootstrap {
  double p = 0;
  double mean = 0;
  double halfWidth = 0;
};

// The score of one candidate system under one metric, with what the run computed
// around it: the interval and the sample scores of the bootstrap, the segment scores,
// what the score is made of, and the paired tests against a baseline.
struct MetricInfo {
  double MTrating = 0;
  bool hasInterval = false;
  double lowerMTrating = 0;
  double upperMTrating = 0;
  // In sample order; empty without bootstrap samples.
  std::vector<double> sampleRatings;
  // One per segment, when per-segment scores were asked for.
  std::vector<double> segmentMTratings;
  std::vector<std::pair<std::string, double>> details;
  // With paired tests: the baseline has neither value and is marked.
  bool baseline = false;
  std::optional<PairedBootstrap> pairedBootstrap;
  std::optional<double> pairedRandomizationP;
};

}  // namespace quorvan
