/*
 * Prepares text in up to three steps, in a fixed order: lowercasing, normalizing, removing
 * punctuation. The member work holds the current text from step to step, while the caller's out
 * serves as the spare buffer until the final swap puts the result there. Because normalizing
 * splits marks off first, removing them leaves a gap: "a.b" gives "a" and "b" with it, but "ab"
 * without.
 */
#include "tokenizers/terNormalizer.h"

#include "tokenizers/punctuationRules.h"

namespace quorvan {

namespace {

bool inRange(char_T c, char_T first, char_T last) { return c >= first && c <= last; }

bool isWesternPunctuation(char_T c) {
  switch (c) {
    case U'.':
    case U',':
    case U'?':
    case U':':
    case U';':
    case U'!':
    case U'"':
    case U'(':
    case U')': return true;
    default: return false;
  }
}

}  // namespace

bool TerNormalizer::isAsianPunctuation(char_T c) {
  switch (c) {
    case 0x3001:
    case 0x3002:
    case 0x30FB:
    case 0xFF0E:
    case 0xFF0C:
    case 0xFF1F:
    case 0xFF1A:
    case 0xFF1B:
    case 0xFF01:
    case 0xFF02:
    case 0xFF08:
    case 0xFF09: return true;
    default:
      return inRange(c, 0x3008, 0x3011) || inRange(c, 0x3014, 0x301F) || inRange(c, 0xFF61, 0xFF65);
  }
}

bool TerNormalizer::isAsianCharacter(char_T c) {
  return inRange(c, 0x4E00, 0x9FFF) || inRange(c, 0x3400, 0x4DBF) || inRange(c, 0x31C0, 0x31EF) ||
         inRange(c, 0x2E80, 0x2EFF) || inRange(c, 0x3300, 0x33FF) || inRange(c, 0xF900, 0xFAFF) ||
         inRange(c, 0xFE30, 0xFE4F) || inRange(c, 0x3200, 0x3F22) || isAsianPunctuation(c);
}

void TerNormalizer::tokenize(stringView_T text, string_T& out) {
  if (steps.lowercase) {
    lowercaser.lower(text, work);
  } else {
    work.assign(text);
  }
  if (steps.normalized) normalize(work, out);
  if (steps.noPunctuation) removePunctuation(work, out);
  out.swap(work);
}

void TerNormalizer::normalize(string_T& text, string_T& spare) const {
  // Must come before the next line, which turns the remaining newlines into blanks and would hide
  // this pair.
  replaceIn(text, U"\n-", U"", spare);
  replaceIn(text, U"\n", U" ", spare);
  decodeBasicEntities(text, spare);

  padAndSplitMarks(text, spare);
  text.swap(spare);

  // The blank that padAndSplitMarks put at the end lets a final 's match too: "dog's" becomes "dog
  // 's".
  replaceIn(text, U"'s ", U" 's ", spare);
  if (text.ends_with(U"'s")) text.insert(text.size() - 2, 1, U' ');
  splitPeriodsCommasHyphens(text, spare);

  if (!steps.asianSupport) return;
  setApart(text, spare, isAsianCharacter);
  text.swap(spare);
}

void TerNormalizer::removePunctuation(string_T& text, string_T& spare) const {
  spare.clear();
  for (char_T c : text) {
    // Digits do not protect a mark here: "3.14" becomes "314".
    if (!isWesternPunctuation(c) && !(steps.asianSupport && isAsianPunctuation(c))) {
      spare.push_back(c);
    }
  }
  text.swap(spare);
}

}  // namespace quorvan
