/*
 * Judges a corpus by its first segment alone: no segments, or at most one reference there, passes,
 * and more throws a Refusal.
 */
#include "metrics/referenceChecks.h"

#include <string>

#include "util/diagnostics.h"

namespace quorvan {

void requireOneReference(const Corpus& corpus, std::string_view metricName) {
  if (corpus.references.empty() || corpus.references.front().size() <= 1) return;
  throw Refusal("ERROR: " + std::string(metricName) + " takes one reference per segment, not " +
                std::to_string(corpus.references.front().size()) + "\n");
}

}  // namespace quorvan
