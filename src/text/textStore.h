#pragma once

#include <memory>
#include <vector>

#include "util/typedef.h"

namespace quorvan {

// Keeps the texts of a run's segments in blocks that never move, so that the views it hands
// out stay valid for the run. Blocks start small and double up to a cap: a store per
// translation costs little for a short file.
class TextStore {
 public:
  stringView_T keep(stringView_T text);

 private:
  static constexpr size_t FIRST_BLOCK = 256;
  static constexpr size_t LARGEST_BLOCK = size_t{1} << 18;
  std::vector<std::unique_ptr<char_T[]>> blocks;
  size_t used = 0;
  size_t capacity = 0;
};

}  // namespace quorvan
