#include "segmentPreparer.h"

#include "../support.h"

SegmentPreparer::SegmentPreparer(WordStorage* wordStorage, Steps steps,
                                 std::unique_ptr<SentenceTokenizer> next)
    : SentenceTokenizer(wordStorage, steps.caseSensitive), steps(steps), next(std::move(next)) {}

std::unique_ptr<SentenceBlock<SimpleWord>> SegmentPreparer::parseSentence(stringView_T line) {
  if (steps.unicodeLowercase) {
    lowercaser.lower(line, lowered);
    line = lowered;
  }
  stringView_T kept;
  if (steps.texts != nullptr) {
    if (steps.caseSensitive || steps.unicodeLowercase) {
      kept = steps.texts->keep(line);
    } else {
      lowered.assign(line);
      for (char_T& c : lowered) c = toLower(c);
      kept = steps.texts->keep(lowered);
    }
  }
  auto sentence =
      steps.words ? next->parseSentence(line) : std::make_unique<SentenceBlock<SimpleWord>>();
  sentence->text = kept;
  return sentence;
}
