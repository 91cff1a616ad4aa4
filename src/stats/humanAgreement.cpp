/*
 * Looks up a logistic curve by metric name and reads it at the size of a score difference.
 */
#include "stats/humanAgreement.h"

#include <cmath>

namespace quorvan {

namespace {

struct AgreementCurve {
  std::string_view metric;
  double a;
  double b;
};

constexpr AgreementCurve CURVES[] = {
    {"BLEU", 88.333, 0.96639},
    {"chrF2", 93.000, 1.11427},
    {"comet22", 96.224, 2.83592},
};

}  // namespace

// The sign of delta doesn't matter: 0 gives half of a, and larger differences approach a.
std::optional<double> humanAgreement(std::string_view metric, double delta) {
  for (const AgreementCurve& curve : CURVES) {
    if (curve.metric == metric) return curve.a / (1 + std::exp(-curve.b * std::fabs(delta)));
  }
  return std::nullopt;
}

}  // namespace quorvan
