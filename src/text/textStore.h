#pragma once

#include <memory>
#include <vector>

#include "util/typedef.h"

namespace quorvan {

// Keeps the texts of a run's segments in large blocks that never move, so that the views it hands
// out stay valid for the run.
class TextStore {
 public:
  stringView_T keep(stringView_T text);

 private:
  static constexpr size_t BLOCK = size_t{1} << 18;
  std::vector<std::unique_ptr<char_T[]>> blocks;
  size_t used = 0;
  size_t capacity = 0;
};

}  // namespace quorvan
