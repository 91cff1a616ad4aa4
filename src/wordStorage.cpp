#include "wordStorage.h"

SimpleWord WordStorage::addWord(stringView_T word) {
  auto found = storedWords.find(word);
  if (found != storedWords.end()) return found->second;
  const string_T& stored = texts.emplace_back(word);
  storedWords.emplace(stringView_T(stored), &stored);
  return &stored;
}
