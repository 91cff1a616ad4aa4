#include "text/textStore.h"

#include <algorithm>

namespace quorvan {

stringView_T TextStore::keep(stringView_T text) {
  if (text.empty()) return {};
  if (capacity - used < text.size()) {
    capacity = std::max(std::clamp(2 * capacity, FIRST_BLOCK, LARGEST_BLOCK), text.size());
    blocks.push_back(std::make_unique_for_overwrite<char_T[]>(capacity));
    used = 0;
  }
  char_T* start = blocks.back().get() + used;
  std::copy(text.begin(), text.end(), start);
  used += text.size();
  return {start, text.size()};
}

}  // namespace quorvan
