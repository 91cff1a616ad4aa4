/*
 * Cleans markup and entities, then splits punctuation, with work and out taking turns as source
 * and spare so that the result ends in out.
 */
#include "tokenizers/tokenizer13a.h"

#include "tokenizers/punctuationRules.h"

namespace quorvan {

void Tokenizer13a::tokenize(stringView_T text, string_T& out) {
  work.assign(text);
  replaceIn(work, U"<skipped>", U"", out);
  // Must precede the newline rule, so that "exam-\nple" is joined to "example".
  replaceIn(work, U"-\n", U"", out);
  replaceIn(work, U"\n", U" ", out);
  decodeBasicEntities(work, out);

  padAndSplitMarks(work, out);
  splitPeriodsCommasHyphens(out, work);
}

}  // namespace quorvan
