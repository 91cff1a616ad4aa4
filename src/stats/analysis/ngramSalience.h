#pragma once

#include <vector>

#include "stats/analysis/analysis.h"

namespace quorvan {

struct SalienceLists {
  std::vector<NgramDifference> highest;
  std::vector<NgramDifference> lowest;
};

// Every n-gram of orders 1–4 that the first or the second system matches at least once in
// the first references, the listSize of highest salience (highest first) and of lowest
// (lowest first); ties in the order of the n-grams' texts, ascending by code point.
SalienceLists ngramDifferences(const Corpus& corpus, size_t first, size_t second,
                               size_t listSize = 50);

}  // namespace quorvan
