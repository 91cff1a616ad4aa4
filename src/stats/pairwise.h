#pragma once

#include <span>

#include "metrics/metric.h"

namespace quorvan {

using SentenceList = std::span<const SentenceBlock<SimpleWord>* const>;

// The segment score of every hypothesis against every reference alone, for reranking and
// minimum-Bayes-risk decoding: out[i * refs.size() + j] scores hyps[i] against refs[j], as a
// one-segment corpus with that one reference would. The metric reads plain sentences and is
// prepared. Each reference is one task on up to `threads` threads, its hypotheses in order, so
// a metric that keeps the last reference's work reuses it; every cell is computed alone, so the
// matrix is the same for every thread count.
void pairwiseScores(const Metric& metric, SentenceList hyps, SentenceList refs, unsigned threads,
                    double* out);

}  // namespace quorvan
