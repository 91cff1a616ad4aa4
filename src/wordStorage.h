#pragma once

#include <deque>
#include <unordered_map>

#include "typedef.h"

// Interns every word once; the returned pointer is the word's identity for the run.
class WordStorage {
 public:
  WordStorage() = default;
  WordStorage(const WordStorage&) = delete;
  WordStorage& operator=(const WordStorage&) = delete;

  SimpleWord addWord(stringView_T word);
  size_t size() const { return texts.size(); }

 private:
  std::deque<string_T> texts;  // a deque never moves its elements
  std::unordered_map<stringView_T, SimpleWord> storedWords;
};
