#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace quorvan {

// A system's place in one metric's ranking: its rank (1 for the best score) and its cluster
// (1 for the systems no significantly better system precedes).
struct RankedSystem {
  size_t rank = 0;
  size_t cluster = 0;
};

// The systems' indices, best score first; equal scores keep the system order.
std::vector<size_t> bestFirst(const std::vector<double>& scores, bool lowerIsBetter);

// Ranks and clusters, in system order. Going down the ranking, a new cluster starts at the first
// system that differs significantly from the best system of the current cluster.
std::vector<RankedSystem> rankingClusters(const std::vector<double>& scores, bool lowerIsBetter,
                                          const std::function<bool(size_t, size_t)>& differ);

}  // namespace quorvan
