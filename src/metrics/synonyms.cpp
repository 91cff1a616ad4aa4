/*
 * Turns a WordNet synset file into a map from word to set index. loadSynonyms cuts the file with
 * SynsetReader, checks each set as UTF-8, has getSynonyms fold and intern its literals, and enters
 * them under the set's running number. The map compares words by address, so a lookup must use a
 * word interned in the same WordStorage. Bad UTF-8 empties the map again.
 */
#include "metrics/synonyms.h"

#include <algorithm>
#include <cstdint>
#include <iostream>

#include "input/inputParser.h"
#include "util/support.h"

namespace quorvan {

namespace {

// Lower case, as the bytes are folded before they are compared, and without '>', since getSynset
// passes on only what stands before it.
constexpr std::string_view CLOSING_TAG = "</synset";
constexpr std::string_view LITERAL_TAG = "<literal>";
constexpr std::string_view SENSE_TAG = "<sense>";
constexpr std::string_view LITERAL_END_TAG = "</literal>";

// Text that is the tag alone is refused, so a set has at least one byte before its closing tag.
bool endsWithClosingTag(std::string_view text) {
  if (text.size() <= CLOSING_TAG.size()) return false;
  std::string_view tail = text.substr(text.size() - CLOSING_TAG.size());
  for (size_t i = 0; i < CLOSING_TAG.size(); ++i) {
    char c = tail[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != CLOSING_TAG[i]) return false;
  }
  return true;
}

bool isUtf8(std::string_view text) {
  // OR-ing the bytes shows in one pass whether one has its top bit set; pure ASCII needs no
  // decoding.
  unsigned char seen = 0;
  for (unsigned char c : text) seen |= c;
  if (seen < 0x80) return true;
  string_T decoded;
  return decodeUtf8(text, decoded);
}

}  // namespace

// Needs a non-empty table with a free slot, or the probe would not end; emplace grows the table
// first and find returns early on an empty map.
size_t SynonymMap::slotOf(SimpleWord word) const {
  const size_t mask = slots.size() - 1;
  size_t slot = (reinterpret_cast<uintptr_t>(word) >> 3) * 0x9E3779B97F4A7C15ull >> 20 & mask;
  while (slots[slot].word != nullptr && slots[slot].word != word) slot = (slot + 1) & mask;
  return slot;
}

void SynonymMap::emplace(SimpleWord word, int index) {
  // With 64 slots the 48th word still fits and the 49th doubles the table to 128; an empty table
  // starts at 64.
  if (4 * (count + 1) > 3 * slots.size()) {
    std::vector<Slot> previous = std::move(slots);
    slots.assign(std::max<size_t>(64, 2 * previous.size()), Slot{nullptr, 0});
    for (const Slot& entry : previous) {
      if (entry.word != nullptr) slots[slotOf(entry.word)] = entry;
    }
  }
  Slot& slot = slots[slotOf(word)];
  if (slot.word != nullptr) return;
  slot = {word, index};
  ++count;
}

int SynonymMap::find(SimpleWord word) const {
  if (count == 0) return -1;
  const Slot& slot = slots[slotOf(word)];
  return slot.word == nullptr ? -1 : slot.index;
}

void SynonymMap::clear() {
  slots.clear();
  count = 0;
}

// Tags are ASCII, no byte of a multi-byte UTF-8 sequence is, and case folding touches
// ASCII letters only, so sets are cut, folded and searched as bytes; only literals are
// decoded.
int SynsetReader::getSynset(std::string_view& synset) {
  while (scan < bytes.size()) {
    size_t close = bytes.find('>', scan);
    if (close == std::string_view::npos) break;
    scan = close + 1;
    if (endsWithClosingTag(bytes.substr(start, close - start))) {
      synset = bytes.substr(start, scan - start);
      start = scan;
      return 1;
    }
  }
  // start stays at the leftover text, which rest() returns.
  scan = bytes.size();
  return 2;
}

std::vector<SimpleWord> getSynonyms(std::string& synset, WordStorage& wordStorage) {
  for (char& c : synset) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  const std::string_view text = synset;
  std::vector<SimpleWord> words;
  string_T literalText;
  size_t literal = text.find(LITERAL_TAG);
  while (literal != std::string_view::npos) {
    size_t begin = literal + LITERAL_TAG.size();
    size_t sense = text.find(SENSE_TAG, begin);
    if (sense == std::string_view::npos) {
      words.clear();
      break;
    }
    literalText.clear();
    decodeUtf8(text.substr(begin, sense - begin), literalText);
    words.push_back(wordStorage.addWord(literalText));
    // Without an end tag the search stops, but the words found so far are kept.
    size_t literalEnd = text.find(LITERAL_END_TAG, sense);
    literal =
        literalEnd == std::string_view::npos ? literalEnd : text.find(LITERAL_TAG, literalEnd);
  }
  return words;
}

int loadSynonyms(const std::string& path, const std::string& displayName, WordStorage& wordStorage,
                 SynonymMap& synonyms, std::ostream& messages, const std::string& detail) {
  const std::string detailLine = detail.empty() ? "" : "  " + detail + '\n';
  InputFile file;
  if (!file.open(path)) {
    messages << "ERROR: Failure on opening WordNet file '" << displayName
             << "'. Meteor will not use the WordNet module!\n"
             << detailLine;
    return 1;
  }
  SynsetReader reader(file.bytes());
  std::string_view synset;
  std::string text;
  bool readError = false;
  for (int index = 0; reader.getSynset(synset) == 1; ++index) {
    if (!isUtf8(synset)) {
      readError = true;
      break;
    }
    // getSynonyms folds in place, so it gets a copy and the file's bytes stay as they are.
    text.assign(synset);
    for (SimpleWord word : getSynonyms(text, wordStorage)) synonyms.emplace(word, index);
  }
  if (readError || !isUtf8(reader.rest())) {
    messages << "ERROR: Error while reading WordNet synset. Meteor will not use the WordNet "
                "module!\n"
             << detailLine;
    // Words of the sets before the bad one go too; the empty map then leads into the next branch,
    // so both messages are written.
    synonyms.clear();
  }
  if (synonyms.empty()) {
    messages << "ERROR: WordNet file '" << displayName
             << "' is missing/empty. Meteor will not use the WordNet module!\n"
             << detailLine;
    return 1;
  }
  return 2;
}

}  // namespace quorvan
