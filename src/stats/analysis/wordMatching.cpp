#include "stats/analysis/wordMatching.h"

namespace quorvan {

void OccurrenceMatcher::setReference(std::span<const SimpleWord> reference) {
  referenceCounts.clear();
  for (SimpleWord word : reference) ++referenceCounts[word];
}

const std::vector<unsigned char>& OccurrenceMatcher::match(std::span<const SimpleWord> candidate) {
  used.clear();
  matched.assign(candidate.size(), 0);
  for (size_t i = 0; i < candidate.size(); ++i) {
    const auto found = referenceCounts.find(candidate[i]);
    matched[i] = found != referenceCounts.end() && used[candidate[i]]++ < found->second;
  }
  return matched;
}

}  // namespace quorvan
