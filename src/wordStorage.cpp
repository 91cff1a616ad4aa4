/*
 * Keeps one copy of each distinct word, so that words can be compared by pointer. addWord probes
 * the slot table from the word's hash, and on a miss stores the text in the deque. Slots merely
 * point into the deque, so grow can move them and pointers already handed out stay valid.
 */
#include "wordStorage.h"

WordStorage::WordStorage() : slots(1024, Slot{0, nullptr}) {}

uint64_t WordStorage::hashOf(stringView_T word) {
  uint64_t hash = 0x9E3779B97F4A7C15ull ^ word.size();
  for (char_T c : word) hash = (hash ^ c) * 0x100000001B3ull;
  hash ^= hash >> 30;
  hash *= 0xBF58476D1CE4E5B9ull;
  hash ^= hash >> 27;
  hash *= 0x94D049BB133111EBull;
  return hash ^ (hash >> 31);
}

SimpleWord WordStorage::addWord(stringView_T word) {
  const uint64_t hash = hashOf(word);
  const size_t mask = slots.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot& slot = slots[i];
    if (slot.word == nullptr) {
      const string_T& stored = texts.emplace_back(word);
      slot = Slot{hash, &stored};
      // At least half the slots stay free, so a probe always reaches an end: with 1024 slots, the
      // 513th word doubles the table.
      if (texts.size() * 2 > slots.size()) grow();
      return &stored;
    }
    if (slot.hash == hash && *slot.word == word) return slot.word;
  }
}

void WordStorage::grow() {
  std::vector<Slot> old(slots.size() * 2, Slot{0, nullptr});
  old.swap(slots);
  const size_t mask = slots.size() - 1;
  for (const Slot& slot : old) {
    if (slot.word == nullptr) continue;
    size_t i = slot.hash & mask;
    while (slots[i].word != nullptr) i = (i + 1) & mask;
    slots[i] = slot;
  }
}
