/*
 * Classifies characters by their Unicode properties, splits text at white space and lowercases
 * whole texts, with ICU supplying the data beyond ASCII. Splitting relies on the inline
 * isWhiteSpace, which settles ASCII itself and comes here for the rest. A Lowercaser overwrites
 * its buffers on each call, so two threads must not use the same object at once.
 */
#include "util/unicodeText.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <vector>

namespace quorvan {

namespace unicode {

bool isWhiteSpaceBeyondAscii(char_T c) {
  // Neither test is enough alone: U+00A0 is found by its category, while U+0085 is a control
  // character and is found by its direction.
  if (u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR) return true;
  switch (u_charDirection(static_cast<UChar32>(c))) {
    case U_WHITE_SPACE_NEUTRAL:
    case U_BLOCK_SEPARATOR:
    case U_SEGMENT_SEPARATOR: return true;
    default: return false;
  }
}

// The words are views into text and must not outlive its characters.
void splitAtWhiteSpace(stringView_T text, std::vector<stringView_T>& words) {
  words.clear();
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isWhiteSpace(text[i])) ++i;
    const size_t start = i;
    while (i < text.size() && !isWhiteSpace(text[i])) ++i;
    // After trailing white space nothing is left to take, so no empty word is added.
    if (i > start) words.push_back(text.substr(start, i - start));
  }
}

bool isPunctuation(char_T c) { return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_P_MASK) != 0; }
bool isNumber(char_T c) { return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_N_MASK) != 0; }
bool isSymbol(char_T c) { return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_S_MASK) != 0; }
bool isDecimalDigit(char_T c) {
  return u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER;
}

// ICU maps case on UTF-16 text; the two buffers live as long as the lowercaser.
struct Lowercaser::Buffers {
  std::vector<UChar> source;
  std::vector<UChar> lowered;
};

Lowercaser::Lowercaser() : buffers(std::make_unique<Buffers>()) {}
Lowercaser::~Lowercaser() = default;

void Lowercaser::lower(stringView_T text, string_T& out) {
  out.assign(text);
  bool ascii = true;
  for (char_T& c : out) {
    if (c >= 0x80) {
      ascii = false;
      break;
    }
    if (c >= U'A' && c <= U'Z') c += U'a' - U'A';
  }
  // Pure ASCII is finished here. Otherwise out is only partly lowered, and the work starts again
  // from text.
  if (ascii) return;
  // The whole text at once: the final-sigma rule looks at the letters around each sigma.
  std::vector<UChar>& source = buffers->source;
  std::vector<UChar>& lowered = buffers->lowered;
  const auto* input = reinterpret_cast<const UChar32*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  // A character takes at most two UTF-16 units; the extra one leaves room for a terminator.
  source.resize(2 * text.size() + 1);
  int32_t sourceLength = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF32(source.data(), static_cast<int32_t>(source.size()), &sourceLength, input, length,
                 &status);
  // Full mappings grow a text by at most three code units per code unit.
  lowered.resize(3 * static_cast<size_t>(sourceLength) + 1);
  status = U_ZERO_ERROR;
  const int32_t loweredLength = u_strToLower(lowered.data(), static_cast<int32_t>(lowered.size()),
                                             source.data(), sourceLength, "", &status);
  out.resize(static_cast<size_t>(loweredLength) + 1);
  int32_t outLength = 0;
  status = U_ZERO_ERROR;
  u_strToUTF32(reinterpret_cast<UChar32*>(out.data()), static_cast<int32_t>(out.size()), &outLength,
               lowered.data(), loweredLength, &status);
  out.resize(static_cast<size_t>(outLength));
}

}  // namespace unicode

}  // namespace quorvan
