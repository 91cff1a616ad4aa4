#include "tokenizers/segmentPreparer.h"

#include "util/support.h"

namespace quorvan {

SegmentPreparer::SegmentPreparer(WordStorage* wordStorage, Steps steps,
                                 std::unique_ptr<SentenceTokenizer> next)
    : SentenceTokenizer(wordStorage, steps.caseSensitive), steps(steps), next(std::move(next)) {}

SentenceBlock<SimpleWord>& SegmentPreparer::parseSentence(stringView_T line,
                                                          Translation<SimpleWord>& into) {
  if (steps.unicodeLowercase) {
    lowercaser.lower(line, lowered);
    line = lowered;
  }
  std::string_view kept;
  if (steps.texts != nullptr) {
    if (steps.caseSensitive || steps.unicodeLowercase) {
      kept = steps.texts->keep(line);
    } else {
      lowered.assign(line);
      for (char_T& c : lowered) c = toLower(c);
      kept = steps.texts->keep(lowered);
    }
  }
  SentenceBlock<SimpleWord>& sentence =
      steps.words ? next->parseSentence(line, into) : into.finishSentence();
  sentence.text = kept;
  return sentence;
}

}  // namespace quorvan
