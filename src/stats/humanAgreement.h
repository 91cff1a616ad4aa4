#pragma once

#include <optional>
#include <string_view>

namespace quorvan {

// The share of human judgements, in percent, that agree with a system-level difference delta on
// the 0-100 scale, for the metrics Kocmi et al. (2024) fitted: a / (1 + exp(-b |delta|)). Nothing
// for another metric. The metric is named as the report names it: BLEU, chrF2, or an imported
// metric named comet22.
std::optional<double> humanAgreement(std::string_view metric, double delta);
// The same for a difference of two scores as the run gives them, on the 0-1 scale.
inline std::optional<double> humanAgreementOfScores(std::string_view metric, double difference) {
  return humanAgreement(metric, 100 * difference);
}

}  // namespace quorvan
