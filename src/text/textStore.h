#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "util/typedef.h"

namespace quorvan {

// Keeps the texts of a run's segments, in UTF-8, in blocks that never move, so that the views it
// hands out stay valid for the run. Blocks start small and grow, so that a store that keeps little
// holds little.
class TextStore {
 public:
  std::string_view keep(stringView_T text);

 private:
  static constexpr size_t FIRST_BLOCK = size_t{1} << 8;
  static constexpr size_t LARGEST_BLOCK = size_t{1} << 18;
  std::vector<std::unique_ptr<char[]>> blocks;
  size_t used = 0;
  size_t capacity = 0;
};

}  // namespace quorvan
