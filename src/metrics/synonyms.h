#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "text/wordStorage.h"
#include "util/typedef.h"

namespace quorvan {

// Word -> index of the first synonym set that lists it; two words are synonyms when
// their indices are equal. Open addressing on the word's address: the dictionary is
// large and looked up for every free word of the synonym pass.
class SynonymMap {
 public:
  // Keeps the index a word already has.
  void emplace(SimpleWord word, int index);
  // -1 for a word without synonyms.
  int find(SimpleWord word) const;
  bool empty() const { return count == 0; }
  size_t size() const { return count; }
  void clear();

 private:
  struct Slot {
    SimpleWord word;  // null: free
    int index;
  };
  size_t slotOf(SimpleWord word) const;

  std::vector<Slot> slots;  // power-of-two size, at most three quarters full
  size_t count = 0;
};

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

// Lower-cases the set's UTF-8 text in place and returns its literals, interned. A
// literal not followed by a sense element empties the list.
std::vector<SimpleWord> getSynonyms(std::string& synset, WordStorage& wordStorage);

// Fills synonyms from the file at path; failures are reported to messages naming the file
// as displayName, each followed by the detail line when there is one. 1 after a failure
// (the map is then empty), otherwise 2.
int loadSynonyms(const std::string& path, const std::string& displayName, WordStorage& wordStorage,
                 SynonymMap& synonyms, std::ostream& messages, const std::string& detail = {});

}  // namespace quorvan
