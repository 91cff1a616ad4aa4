/*
 * Reduces the count triples of all orders to one score in a single pass, keeping no state between
 * calls.
 */
#include "metrics/chrfSmoothing.h"

namespace quorvan {

double chrfEpsSmoothedScore(const double* sums, int orders, int beta) {
  constexpr double EPS = 1e-16;
  const double factor = static_cast<double>(beta) * beta;
  double sum = 0;
  for (int k = 0; k < orders; ++k) {
    const double cand = sums[3 * k];
    const double ref = sums[3 * k + 1];
    const double matches = sums[3 * k + 2];
    const double precision = cand > 0 ? matches / cand : EPS;
    const double recall = ref > 0 ? matches / ref : EPS;
    const double denominator = factor * precision + recall;
    // No matches on two non-empty sides give 0 / 0 without this test; with beta 2, precision 0.5
    // and recall 0.25 give 0.625 / 2.25, about 0.278.
    sum += denominator > 0 ? (1 + factor) * precision * recall / denominator : EPS;
  }
  return sum / orders;
}

}  // namespace quorvan
