/*
 * Copies texts into large character blocks and returns views of the copies. Wide text is measured,
 * given room and then encoded straight into place, while text already in UTF-8 is copied byte for
 * byte or lowered on the way. Both routes draw on room, which only ever moves forward through the
 * last block.
 */
#include "text/textStore.h"

#include <algorithm>
#include <cstring>

#include "util/support.h"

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
  return keepFolded(text, [](char_T c) { return c; });
}

std::string_view TextStore::keepLowered(stringView_T text) {
  return keepFolded(text, [](char_T c) { return toLower(c); });
}

std::string_view TextStore::keepBytes(std::string_view text) {
  // Empty text must stop here: room(0) on a store without blocks would take the back of an empty
  // vector.
  if (text.empty()) return {};
  char* start = room(text.size());
  std::memcpy(start, text.data(), text.size());
  return {start, text.size()};
}

std::string_view TextStore::keepBytesLowered(std::string_view text) {
  if (text.empty()) return {};
  char* start = room(text.size());
  // Bytes of multi-byte characters are all 0x80 or above, so they never fall within A-Z and pass
  // unchanged.
  std::transform(text.begin(), text.end(), start, [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return {start, text.size()};
}

// Folding keeps every character's UTF-8 length.
template <class Fold>
std::string_view TextStore::keepFolded(stringView_T text, Fold fold) {
  if (text.empty()) return {};
  const size_t length = utf8Length(text);
  char* start = room(length);
  char* out = start;
  for (char_T c : text) out = appendUtf8(out, fold(c));
  return {start, length};
}

char* TextStore::room(size_t length) {
  if (capacity - used < length) {
    // With capacity 256 and 200 used, a request for 100 opens a block of 512 and leaves the last
    // 56 bytes unused. A text longer than the next size gets a block of exactly its length.
    const size_t next = blocks.empty() ? FIRST_BLOCK : std::min(2 * capacity, LARGEST_BLOCK);
    capacity = std::max(next, length);
    blocks.push_back(std::make_unique_for_overwrite<char[]>(capacity));
    used = 0;
  }
  char* start = blocks.back().get() + used;
  used += length;
  return start;
}

}  // namespace quorvan
