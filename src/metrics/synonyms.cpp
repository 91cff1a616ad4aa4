#include "synonyms.h"

#include <iostream>

#include "../inputParser.h"
#include "../support.h"

namespace {

constexpr std::string_view CLOSING_TAG = "</synset";
constexpr stringView_T LITERAL_TAG = U"<literal>";
constexpr stringView_T SENSE_TAG = U"<sense>";
constexpr stringView_T LITERAL_END_TAG = U"</literal>";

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

}  // namespace

// Tags are ASCII and no byte of a multi-byte UTF-8 sequence is, so the cut can be made
// on the bytes before they are decoded.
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
  scan = bytes.size();
  return 2;
}

std::vector<SimpleWord> getSynonyms(string_T& synset, WordStorage& wordStorage) {
  for (char_T& c : synset) c = toLower(c);
  const stringView_T text = synset;
  std::vector<SimpleWord> words;
  size_t literal = text.find(LITERAL_TAG);
  while (literal != stringView_T::npos) {
    size_t begin = literal + LITERAL_TAG.size();
    size_t sense = text.find(SENSE_TAG, begin);
    if (sense == stringView_T::npos) {
      words.clear();
      break;
    }
    words.push_back(wordStorage.addWord(text.substr(begin, sense - begin)));
    size_t literalEnd = text.find(LITERAL_END_TAG, sense);
    literal = literalEnd == stringView_T::npos ? literalEnd : text.find(LITERAL_TAG, literalEnd);
  }
  return words;
}

int loadSynonyms(const std::string& path, const std::string& displayName,
                 WordStorage& wordStorage, SynonymMap& synonyms) {
  InputFile file;
  if (!file.open(path)) {
    std::cerr << "ERROR: Failure on opening WordNet file '" << displayName
              << "'. Meteor will not use the WordNet module!\n";
    return 1;
  }
  SynsetReader reader(file.bytes());
  std::string_view synset;
  string_T text;
  bool readError = false;
  for (int index = 0; reader.getSynset(synset) == 1; ++index) {
    text.clear();
    if (!decodeUtf8(synset, text)) {
      readError = true;
      break;
    }
    for (SimpleWord word : getSynonyms(text, wordStorage)) synonyms.emplace(word, index);
  }
  if (!readError) {
    text.clear();
    readError = !decodeUtf8(reader.rest(), text);
  }
  if (readError) {
    std::cerr << "ERROR: Error while reading WordNet synset. Meteor will not use the WordNet "
                 "module!\n";
    synonyms.clear();
  }
  if (synonyms.empty()) {
    std::cerr << "ERROR: WordNet file '" << displayName
              << "' is missing/empty. Meteor will not use the WordNet module!\n";
    return 1;
  }
  return 2;
}
