#pragma once

#include <memory>
#include <unordered_map>

#include "text/snowballStemmer.h"
#include "text/translation.h"
#include "text/wordStorage.h"

namespace quorvan {

// METEOR's word-and-lemma translations for plain input: every word with its Snowball stem as
// its lemma. Each distinct word is stemmed once and has one record, which its sentences share.
class StemmedLemmas {
 public:
  StemmedLemmas(SnowballStemmer& stemmer, WordStorage& words, WordRecords& records)
      : stemmer(stemmer), words(words), records(records) {}

  std::unique_ptr<TranslationMeteorWords> convert(const TranslationSimpleWords& plain);

 private:
  MeteorWord* recordOf(SimpleWord word);

  SnowballStemmer& stemmer;
  WordStorage& words;
  WordRecords& records;
  std::unordered_map<SimpleWord, MeteorWord*> known;
  string_T stem;
};

}  // namespace quorvan
