#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace quorvan {

// The edges of a trie over words, (node, word) -> child node, in one open-addressing
// table. Words are pointers; the null pointer marks a free slot. Lookups never depend
// on the order of the words' addresses, only on their identity.
template <class W>
class TrieEdges {
 public:
  static constexpr unsigned NONE = ~0u;

  TrieEdges() { clear(0); }

  // Forgets every edge and makes room for expectedEdges without growing again; the
  // cost is proportional to expectedEdges, not to the largest table ever used.
  void clear(size_t expectedEdges) {
    capacity = std::bit_ceil(std::max<size_t>(2 * expectedEdges + 2, 16));
    shift = 64 - std::countr_zero(capacity);
    if (slots.size() < capacity) slots.resize(capacity);
    std::fill_n(slots.begin(), capacity, Slot{});
    used = 0;
  }

  unsigned find(unsigned node, W word) const {
    for (size_t i = slotOf(node, word);; i = (i + 1) & (capacity - 1)) {
      const Slot& slot = slots[i];
      if (slot.word == word && slot.node == node) return slot.child;
      if (slot.word == nullptr) return NONE;
    }
  }

  // visit(node, word, child) for every edge, in no particular order.
  template <class Visit>
  void forEach(Visit visit) const {
    for (size_t i = 0; i < capacity; ++i) {
      if (slots[i].word != nullptr) visit(slots[i].node, slots[i].word, slots[i].child);
    }
  }

  // The child of node for word; newChild becomes it when there was none.
  unsigned insert(unsigned node, W word, unsigned newChild) {
    if (2 * (used + 1) > capacity) grow();
    for (size_t i = slotOf(node, word);; i = (i + 1) & (capacity - 1)) {
      Slot& slot = slots[i];
      if (slot.word == nullptr) {
        slot = Slot{word, node, newChild};
        ++used;
        return newChild;
      }
      if (slot.word == word && slot.node == node) return slot.child;
    }
  }

 private:
  struct Slot {
    W word = nullptr;
    unsigned node = 0;
    unsigned child = 0;
  };

  // Multiplicative hashing: the product's top bits, which every bit of the key reaches.
  size_t slotOf(unsigned node, W word) const {
    const uint64_t key = reinterpret_cast<uintptr_t>(word) + uint64_t{node} * 0x9E3779B97F4A7C15ULL;
    return static_cast<size_t>((key * 0xBF58476D1CE4E5B9ULL) >> shift);
  }

  void grow() {
    std::vector<Slot> live;
    live.reserve(used);
    for (size_t i = 0; i < capacity; ++i) {
      if (slots[i].word != nullptr) live.push_back(slots[i]);
    }
    clear(capacity / 2);  // twice the capacity
    for (const Slot& slot : live) insert(slot.node, slot.word, slot.child);
  }

  std::vector<Slot> slots;
  size_t capacity = 0;
  int shift = 64;  // 64 - log2(capacity)
  size_t used = 0;
};

}  // namespace quorvan
