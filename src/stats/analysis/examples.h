#pragma once

#include <vector>

#include "stats/analysis/analysis.h"

namespace quorvan {

// Up to count segments where better's sentence score exceeds worse's, the largest
// differences first (ties by segment), each triple of reference, first and second
// candidate text only once.
std::vector<unsigned> exampleSegments(const Corpus& corpus, size_t first, size_t second,
                                      const std::vector<double>& better,
                                      const std::vector<double>& worse, size_t count);

// The segment's first reference and the two candidates, words marked by matching and by
// the word diff between the candidates.
Example showExample(const Corpus& corpus, unsigned segment, size_t first, size_t second,
                    double firstScore, double secondScore);

}  // namespace quorvan
