/*
 * Runs the steps that come before word splitting: the line is lowercased if asked, its text is
 * kept in steps.texts, the same line goes to next, and the kept view is set on the sentence that
 * comes back. parseBytes is a shortcut that keeps the text without decoding it, taken only while
 * readsBytes holds.
 */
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
    // Text that keeps its case, or is lowercased already, is stored as it stands; otherwise line
    // still has its capitals and is folded while being stored.
    kept = steps.caseSensitive || steps.unicodeLowercase ? steps.texts->keep(line)
                                                         : steps.texts->keepLowered(line);
  }
  // Without words a sentence is still finished, so that the kept text has a block to belong to.
  SentenceBlock<SimpleWord>& sentence =
      steps.words ? next->parseSentence(line, into) : into.finishSentence();
  sentence.text = kept;
  return sentence;
}

bool SegmentPreparer::readsBytes() const {
  return steps.texts != nullptr && !steps.words && !steps.unicodeLowercase;
}

bool SegmentPreparer::parseBytes(std::string_view line, Translation<SimpleWord>& into) {
  if (!readsBytes()) return SentenceTokenizer::parseBytes(line, into);
  // Checked before anything is kept or appended, so a refused line leaves no trace.
  if (firstInvalidUtf8(line) != line.size()) return false;
  const std::string_view kept =
      steps.caseSensitive ? steps.texts->keepBytes(line) : steps.texts->keepBytesLowered(line);
  into.finishSentence().text = kept;
  return true;
}

}  // namespace quorvan
