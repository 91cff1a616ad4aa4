/*
 * Totals the segments' rows column by column, plain or weighted; the fixed segment order makes the
 * floating-point rounding repeatable.
 */
#include "stats/segmentStatistics.h"

#include <algorithm>

namespace quorvan {

void SegmentStatistics::sum(double* sums) const {
  std::fill_n(sums, width, 0.0);
  addFirstRows(segments(), sums);
}

// Sums is not cleared here, and count must not exceed segments(), as nothing checks it.
void SegmentStatistics::addFirstRows(size_t count, double* sums) const {
  for (size_t i = 0; i < count; ++i) {
    const double* stats = row(i);
    for (size_t d = 0; d < width; ++d) sums[d] += stats[d];
  }
}

void SegmentStatistics::weightedSum(const std::vector<int>& weights, double* sums) const {
  std::fill_n(sums, width, 0.0);
  const size_t count = std::min(segments(), weights.size());
  for (size_t i = 0; i < count; ++i) {
    // Skipping also keeps an infinity or NaN in an undrawn row out of the sums, since 0 times
    // either is NaN.
    if (weights[i] == 0) continue;
    const double weight = weights[i];
    const double* stats = row(i);
    for (size_t d = 0; d < width; ++d) sums[d] += weight * stats[d];
  }
}

}  // namespace quorvan
