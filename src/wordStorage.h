#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "typedef.h"

// Interns every word once; the returned pointer is the word's identity for the run.
class WordStorage {
 public:
  WordStorage();
  WordStorage(const WordStorage&) = delete;
  WordStorage& operator=(const WordStorage&) = delete;

  SimpleWord addWord(stringView_T word);
  size_t size() const { return texts.size(); }

 private:
  struct Slot {
    uint64_t hash;
    SimpleWord word;  // null: free
  };
  static uint64_t hashOf(stringView_T word);
  void grow();

  std::deque<string_T> texts;  // a deque never moves its elements
  std::vector<Slot> slots;     // open addressing, linear probing, power-of-two size
};
