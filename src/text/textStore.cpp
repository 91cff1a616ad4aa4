#include "text/textStore.h"

#include <algorithm>

namespace quorvan {

namespace {

size_t utf8Length(stringView_T text) {
  size_t length = 0;
  for (char_T c : text) length += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
  return length;
}

char* appendUtf8(char* out, char_T c) {
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | (c >> 6));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (c >> 18));
    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

}  // namespace

std::string_view TextStore::keep(stringView_T text) {
  if (text.empty()) return {};
  const size_t length = utf8Length(text);
  if (capacity - used < length) {
    const size_t next = blocks.empty() ? FIRST_BLOCK : std::min(2 * capacity, LARGEST_BLOCK);
    capacity = std::max(next, length);
    blocks.push_back(std::make_unique_for_overwrite<char[]>(capacity));
    used = 0;
  }
  char* start = blocks.back().get() + used;
  char* out = start;
  for (char_T c : text) out = appendUtf8(out, c);
  used += length;
  return {start, length};
}

}  // namespace quorvan
