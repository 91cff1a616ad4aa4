#include "tokenizers/tokenizerZh.h"

#include <algorithm>
#include <iterator>

#include "tokenizers/punctuationRules.h"
#include "util/unicodeText.h"

namespace quorvan {

namespace {

struct Range {
  char_T first;
  char_T last;
};

// In the order the peers list them. 2001-2A6D and 2F81-2FA1 are what they really test (their
// table meant the supplementary planes' 20000-2A6D6 and 2F800-2FA1D); the numbers must match
// theirs, so the slip is kept.
constexpr Range CHINESE_RANGES[] = {
    {0x3400, 0x4DB5}, {0x4E00, 0x9FA5}, {0x9FA6, 0x9FBB}, {0xF900, 0xFA2D}, {0xFA30, 0xFA6A},
    {0xFA70, 0xFAD9}, {0x2001, 0x2A6D}, {0x2F81, 0x2FA1}, {0xFF00, 0xFFEF}, {0x2E80, 0x2EFF},
    {0x3000, 0x303F}, {0x31C0, 0x31EF}, {0x2F00, 0x2FDF}, {0x2FF0, 0x2FFF}, {0x3100, 0x312F},
    {0x31A0, 0x31BF}, {0xFE10, 0xFE1F}, {0xFE30, 0xFE4F}, {0x2600, 0x26FF}, {0x2700, 0x27BF},
    {0x3200, 0x32FF}, {0x3300, 0x33FF},
};

}  // namespace

bool TokenizerZh::isChineseCharacter(char_T c) {
  if (c < 0x2001) return false;
  return std::any_of(std::begin(CHINESE_RANGES), std::end(CHINESE_RANGES),
                     [c](const Range& r) { return c >= r.first && c <= r.last; });
}

void TokenizerZh::tokenize(stringView_T text, string_T& out) {
  while (!text.empty() && unicode::isWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && unicode::isWhiteSpace(text.back())) text.remove_suffix(1);
  setApart(text, work, isChineseCharacter);
  out.clear();
  appendSplittingMarks(work, out);
  splitPeriodsCommasHyphens(out, work);
}

}  // namespace quorvan
