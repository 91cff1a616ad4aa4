#pragma once

#include <utility>
#include <vector>

#include "../typedef.h"

// Where the reference words that also occur in the hypothesis start: a word's first
// position and, from every position, the next one holding the same word. A word sequence
// starts at p exactly when its first word does and the following words agree.
class RefLocations {
 public:
  void build(const std::vector<SimpleWord>& hyp, const std::vector<SimpleWord>& ref);
  // -1 when the word is not one of them.
  int first(SimpleWord word) const;
  int next(int position) const { return nextSame[position]; }

 private:
  std::vector<SimpleWord> hypWords;
  std::vector<std::pair<SimpleWord, int>> firstPositions;
  std::vector<int> nextSame;
};
