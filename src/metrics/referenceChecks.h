#pragma once

#include <string_view>

#include "text/corpus.h"

namespace quorvan {

// Throws a Refusal naming the metric when the corpus has more than one reference per segment,
// for the metrics whose definition knows only one.
void requireOneReference(const Corpus& corpus, std::string_view metricName);

}  // namespace quorvan
