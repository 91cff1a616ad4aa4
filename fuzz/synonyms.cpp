// The synonym dictionary reader, then a few look-ups in what it built.
#include <iostream>

#include "fuzzInput.h"
#include "metrics/synonyms.h"

using namespace quorvan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFile file(data, size);
  WordStorage storage;
  SynonymMap synonyms;
  loadSynonyms(file.path(), "fuzz.xml", storage, synonyms, std::cerr);
  for (const char32_t* word : {U"dog", U"a", U""}) synonyms.find(storage.addWord(word));
  return 0;
}
