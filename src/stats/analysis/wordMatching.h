#pragma once

#include <span>
#include <utility>
#include <vector>

#include "util/typedef.h"

namespace quorvan {

// Words of a candidate matched to a reference by occurrence: the k-th occurrence of a word
// in the candidate matches the k-th in the reference if the reference has one. Its lists
// are kept between calls, so matching one segment after another allocates nothing once
// they have grown.
class OccurrenceMatcher {
 public:
  // Reads the reference the next calls match against.
  void setReference(std::span<const SimpleWord> reference);
  // Entry i: whether candidate word i matches; valid until the next call.
  const std::vector<unsigned char>& match(std::span<const SimpleWord> candidate);

 private:
  std::vector<SimpleWord> referenceWords;                     // sorted
  std::vector<std::pair<SimpleWord, size_t>> candidateWords;  // sorted, position second
  std::vector<unsigned char> matched;
};

}  // namespace quorvan
