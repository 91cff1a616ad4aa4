#pragma once

#include <memory>

#include "text/textStore.h"
#include "tokenizers/sentenceTokenizer.h"
#include "util/unicodeText.h"

namespace quorvan {

// What happens to a segment before any tokenizer sees it: Unicode lowercasing
// (--unicode-lowercase), and its text kept, folded like the words, for the metrics that read
// characters.
class SegmentPreparer : public SentenceTokenizer {
 public:
  struct Steps {
    bool unicodeLowercase = false;
    bool caseSensitive = false;
    TextStore* texts = nullptr;  // null: texts are not kept
    bool words = true;           // false: no metric reads the words, none are split
  };
  SegmentPreparer(WordStorage* wordStorage, Steps steps, std::unique_ptr<SentenceTokenizer> next);
  SentenceBlock<SimpleWord>& parseSentence(stringView_T line,
                                           Translation<SimpleWord>& into) override;
  // When only the text is kept and no Unicode lowercasing is asked for: a long line then
  // costs its bytes, not four times them.
  bool readsBytes() const override;
  bool parseBytes(std::string_view line, Translation<SimpleWord>& into) override;

 private:
  Steps steps;
  std::unique_ptr<SentenceTokenizer> next;
  unicode::Lowercaser lowercaser;
  string_T lowered;
};

}  // namespace quorvan
