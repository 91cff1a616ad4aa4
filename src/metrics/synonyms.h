#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "../typedef.h"
#include "../wordStorage.h"

// Word -> index of the first synonym set that lists it; two words are synonyms when
// their indices are equal.
using SynonymMap = std::unordered_map<SimpleWord, int>;

// Cuts the text of a synonym file into synonym sets: each set runs from the end of the
// previous one to the next closing synset tag, whatever the case of its letters.
class SynsetReader {
 public:
  explicit SynsetReader(std::string_view bytes) : bytes(bytes) {}

  // 1 with the next set's UTF-8 text in synset; 2 at the end, where text after the last
  // closing tag is left over.
  int getSynset(std::string_view& synset);
  std::string_view rest() const { return bytes.substr(start); }

 private:
  std::string_view bytes;
  size_t start = 0;
  size_t scan = 0;
};

// Lower-cases the set's text in place and returns its literals, interned. A literal not
// followed by a sense element empties the list.
std::vector<SimpleWord> getSynonyms(string_T& synset, WordStorage& wordStorage);

// Fills synonyms from the file at path; failures are reported naming the file as
// displayName. 1 after a failure (the map is then empty), otherwise 2.
int loadSynonyms(const std::string& path, const std::string& displayName,
                 WordStorage& wordStorage, SynonymMap& synonyms);
