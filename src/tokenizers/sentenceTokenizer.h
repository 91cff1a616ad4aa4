#pragma once

#include <memory>
#include <string_view>

#include "text/translation.h"
#include "text/wordStorage.h"
#include "util/typedef.h"

namespace quorvan {

// Splits one line of text into a sentence of interned words, appended to a translation.
class SentenceTokenizer {
 public:
  SentenceTokenizer(WordStorage* wordStorage, bool caseSensitive)
      : wordStorage(wordStorage), caseSensitive(caseSensitive) {}
  virtual ~SentenceTokenizer() = default;
  // Appends the line's sentence to into and returns it.
  virtual SentenceBlock<SimpleWord>& parseSentence(stringView_T line,
                                                   Translation<SimpleWord>& into) = 0;
  // Whether the tokenizer reads lines as their UTF-8 bytes, with parseBytes: a reader then
  // never holds a line decoded.
  virtual bool readsBytes() const { return false; }
  // Appends the sentence of a line given as bytes; false, appending nothing, when they are
  // not valid UTF-8.
  virtual bool parseBytes(std::string_view line, Translation<SimpleWord>& into);

 protected:
  // Folds the word unless the run is case-sensitive, then interns it.
  SimpleWord internWord(stringView_T word);
  // The words of line between the characters for which isSpace holds.
  template <class IsSpace>
  SentenceBlock<SimpleWord>& splitWords(stringView_T line, Translation<SimpleWord>& into,
                                        IsSpace isSpace) {
    size_t from = 0;
    while (from < line.size()) {
      batch.clear();
      from = batch.split(line, from, !caseSensitive, isSpace);
      wordStorage->addWords(batch);
      for (SimpleWord word : batch.words()) into.addWord(word);
    }
    return into.finishSentence();
  }

  WordStorage* wordStorage;

 private:
  bool caseSensitive;
  string_T foldBuffer;
  WordBatch batch;
};

class WhiteSpaceTokenizer : public SentenceTokenizer {
 public:
  using SentenceTokenizer::SentenceTokenizer;
  SentenceBlock<SimpleWord>& parseSentence(stringView_T line,
                                           Translation<SimpleWord>& into) override;
};

}  // namespace quorvan
