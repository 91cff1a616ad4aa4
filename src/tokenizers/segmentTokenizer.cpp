#include "tokenizers/segmentTokenizer.h"

#include "tokenizers/segmentPreparer.h"
#include "tokenizers/tokenizerRegistry.h"

namespace quorvan {

std::unique_ptr<SentenceTokenizer> makeSegmentTokenizer(const RunSettings& settings,
                                                        WordStorage& words, TextStore& texts) {
  std::unique_ptr<SentenceTokenizer> tokenizer =
      tokenizerOf(settings).make(&words, settings.caseSensitive);
  const bool keepTexts = (settings.storeTransl() & SEGMENT_TEXT) != 0;
  if (!keepTexts && !settings.unicodeLowercase) return tokenizer;
  SegmentPreparer::Steps steps{settings.unicodeLowercase, settings.caseSensitive,
                               keepTexts ? &texts : nullptr,
                               (settings.storeTransl() & PLAIN_WORDS) != 0};
  return std::make_unique<SegmentPreparer>(&words, steps, std::move(tokenizer));
}

}  // namespace quorvan
