/*
 * Sorts systems by score and cuts that order into clusters, asking the caller's differ about each
 * system and the head of the current cluster.
 */
#include "stats/rankingClusters.h"

#include <algorithm>
#include <numeric>

namespace quorvan {

std::vector<size_t> bestFirst(const std::vector<double>& scores, bool lowerIsBetter) {
  std::vector<size_t> order(scores.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return lowerIsBetter ? scores[a] < scores[b] : scores[a] > scores[b];
  });
  return order;
}

std::vector<RankedSystem> rankingClusters(const std::vector<double>& scores, bool lowerIsBetter,
                                          const std::function<bool(size_t, size_t)>& differ) {
  const std::vector<size_t> order = bestFirst(scores, lowerIsBetter);
  std::vector<RankedSystem> ranking(scores.size());
  size_t cluster = 1;
  size_t head = order.empty() ? 0 : order.front();
  for (size_t k = 0; k < order.size(); ++k) {
    // The comparison is with the head, not the neighbour above: if the third differs from the
    // first but the second does not, the clusters are 1, 1, 2.
    if (k > 0 && differ(head, order[k])) {
      ++cluster;
      head = order[k];
    }
    ranking[order[k]] = {k + 1, cluster};
  }
  return ranking;
}

}  // namespace quorvan
