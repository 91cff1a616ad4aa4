#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "util/typedef.h"

namespace quorvan {

// The stretch of a hypothesis that moving the block start..end after position newloc
// (-1: to the front) rewrites: positions from .. to - 1 receive the words at first, then
// those at second (inclusive ranges of the old positions); the other words stay.
struct MovedRegion {
  int from = 0;
  int to = 0;
  std::pair<int, int> first;
  std::pair<int, int> second;
};
MovedRegion movedRegion(int start, int end, int newloc, int length);

template <class T>
void writeMovedRegion(const T* words, const MovedRegion& region, T* out) {
  T* at = out + region.from;
  for (int k = region.first.first; k <= region.first.second; ++k) *at++ = words[k];
  for (int k = region.second.first; k <= region.second.second; ++k) *at++ = words[k];
}

// The moved hypotheses one shift search has tried, each known by the stretch where it
// differs from the hypothesis being shifted: two moves that give the same words give
// the same edits, and only the first of them can be taken.
class MovedHypotheses {
 public:
  void clear();
  // False when the same words were inserted at the same stretch before.
  bool insert(int from, int to, const int* ids);

 private:
  struct Slot {
    uint32_t generation = 0;  // the slot is free unless it holds the current one
    int from = 0;
    int to = 0;
    uint64_t hash = 0;
    size_t offset = 0;  // of the words in stored
  };
  void grow();
  size_t findSlot(uint64_t hash, int from, int to, const int* ids) const;

  uint32_t generation = 1;
  size_t used = 0;
  std::vector<Slot> slots = std::vector<Slot>(64);
  std::vector<int> stored;
};

}  // namespace quorvan
