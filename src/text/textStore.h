#pragma once

#include <cstddef>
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
  // The text with A-Z folded to a-z as it is kept, without a folded copy of a line that may
  // be megabytes long.
  std::string_view keepLowered(stringView_T text);
  // The same for text given as valid UTF-8.
  std::string_view keepBytes(std::string_view text);
  std::string_view keepBytesLowered(std::string_view text);

 private:
  template <class Fold>
  std::string_view keepFolded(stringView_T text, Fold fold);
  // Room for length more bytes, in the last block or a new one.
  char* room(size_t length);
  static constexpr size_t FIRST_BLOCK = size_t{1} << 8;
  static constexpr size_t LARGEST_BLOCK = size_t{1} << 18;
  std::vector<std::unique_ptr<char[]>> blocks;
  size_t used = 0;
  size_t capacity = 0;
};

}  // namespace quorvan
