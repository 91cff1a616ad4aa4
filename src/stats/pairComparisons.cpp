/*
 * Finds a pair's entry in the flat list of pairs, whichever system is named first.
 */
#include "stats/pairComparisons.h"

#include <utility>

namespace quorvan {

namespace {

size_t pairIndex(size_t a, size_t b, size_t systems) {
  // Needs a < b. With 4 systems, (1, 2) gives 4 - 1 + 0 = 3.
  return a * systems - a * (a + 1) / 2 + (b - a - 1);
}

}  // namespace

const PairComparison& MetricComparisons::pair(size_t a, size_t b) const {
  if (a > b) std::swap(a, b);
  return pairs[pairIndex(a, b, systems)];
}

}  // namespace quorvan
