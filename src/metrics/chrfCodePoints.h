#pragma once

#include <cstdint>
#include <string_view>

#include "util/unicodeText.h"

namespace quorvan {

// The ASCII punctuation that chrF splits off a word's end or start.
inline bool isAsciiPunctuation(uint32_t c) {
  return (c >= U'!' && c <= U'/') || (c >= U':' && c <= U'@') || (c >= U'[' && c <= U'`') ||
         (c >= U'{' && c <= U'~');
}

// The code points of a kept text (valid UTF-8) that chrF counts as characters, one at a time:
// white space is skipped, or kept but for the white space that ends the text.
class ChrFCodePoints {
 public:
  ChrFCodePoints(std::string_view text, bool keepWhiteSpace)
      : p(reinterpret_cast<const unsigned char*>(text.data())),
        end(p + text.size()),
        keepWhiteSpace(keepWhiteSpace) {
    // Only the end of a line loses its white space, as a reader that strips lines does.
    while (keepWhiteSpace && end > p) {
      const unsigned char* last = end - 1;
      while (last > p && (*last & 0xC0u) == 0x80u) --last;
      const unsigned char* at = last;
      uint32_t c;
      if (!decode(at, end, c) || !unicode::isWhiteSpace(c)) break;
      end = last;
    }
  }

  // Where the next code point begins.
  const char* position() const { return reinterpret_cast<const char*>(p); }

  bool next(uint32_t& c) {
    while (decode(p, end, c)) {
      if (keepWhiteSpace || !unicode::isWhiteSpace(c)) return true;
    }
    return false;
  }

 private:
  // False at the end, and at a cut sequence (which a kept text never has).
  static bool decode(const unsigned char*& at, const unsigned char* limit, uint32_t& c) {
    if (at >= limit) return false;
    c = *at;
    if (c < 0x80) {
      ++at;
      return true;
    }
    const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    if (limit - at < length) return false;
    c &= 0x3Fu >> (length - 1);
    for (int k = 1; k < length; ++k) c = (c << 6) | (at[k] & 0x3Fu);
    at += length;
    return true;
  }

  const unsigned char* p;
  const unsigned char* end;
  bool keepWhiteSpace;
};

}  // namespace quorvan
