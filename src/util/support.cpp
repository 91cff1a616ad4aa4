/*
 * Converts text between UTF-8 bytes and 32-bit characters, and parses and formats the numbers,
 * escapes and error texts that messages and reports need. decodeUtf8 is the one decoder here:
 * adjustType, firstInvalidUtf8 and nameFromBytes call it and differ in what they do when it
 * refuses the bytes. Encoding goes the other way through appendUtf8, one character at a time. The
 * functions share no state and can be called in any order.
 */
#include "util/support.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace quorvan {

string_T adjustType(std::string_view text) {
  string_T wide;
  if (decodeUtf8(text, wide)) return wide;
  wide.clear();
  for (char c : text) wide.push_back(adjustType(c));
  return wide;
}

// Without the cast, a signed char from 0x80 up would be sign-extended: 0xE9 would become
// 0xFFFFFFE9 instead of U+00E9.
char_T adjustType(char c) { return static_cast<unsigned char>(c); }

string_T toLower(stringView_T text) {
  string_T lowered(text);
  for (char_T& c : lowered) c = toLower(c);
  return lowered;
}

// A number that does not fit 32 bits is refused like any other malformed number.
int strToInt(std::string_view text) {
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
    // Checked after every digit, so value stays below about ten times the int limit and the long
    // long cannot overflow, however long the text is.
    if (value > std::numeric_limits<int>::max()) return -1;
  }
  return static_cast<int>(value);
}

int parseIndex(std::string_view text) {
  if (text.find_first_not_of("0123456789") != std::string_view::npos) return -1;
  return strToInt(text);
}

bool decodeUtf8(std::string_view bytes, string_T& out) {
  // The result is appended to what out already holds. A byte yields at most one character, so
  // growing by the byte count leaves enough room and target stays valid throughout; the surplus is
  // cut at the end, and a failure cuts out back to base.
  const size_t base = out.size();
  out.resize(base + bytes.size());
  char_T* target = out.data() + base;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    // Eight bytes at a time while they are ASCII, as most of most text is.
    uint64_t chunk = 0;
    // The mask picks the top bit of each of the eight bytes, so zero means that all are below
    // 0x80. memcpy reads them whatever the alignment of p.
    while (end - p >= 8 && (std::memcpy(&chunk, p, 8), (chunk & 0x8080808080808080ull) == 0)) {
      for (int k = 0; k < 8; ++k) target[k] = p[k];
      target += 8;
      p += 8;
    }
    if (p == end) break;
    unsigned char lead = *p;
    if (lead < 0x80) {
      *target++ = lead;
      ++p;
      continue;
    }
    int length;
    char32_t code;
    char32_t minimum;
    // The leads left out can begin nothing valid: 0x80 to 0xBF are continuation bytes, 0xC0 and
    // 0xC1 give only overlong forms, and 0xF5 upwards only codes above 0x10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, code = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, code = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, code = lead & 0x07, minimum = 0x10000;
    } else {
      out.resize(base);
      return false;
    }
    // The length is tested first, so that a sequence cut off by the end of the input is refused
    // before p[k] reads past it.
    bool valid = end - p >= length;
    for (int k = 1; valid && k < length; ++k) {
      unsigned char next = p[k];
      valid = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    // Some bad sequences show only in the decoded value: E0 80 80 gives 0, below the minimum of
    // 0x800, and F4 90 80 80 gives 0x110000.
    if (!valid || code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      out.resize(base);
      return false;
    }
    *target++ = code;
    p += length;
  }
  out.resize(static_cast<size_t>(target - out.data()));
  return true;
}

// Rarely called (on a failure only): each sequence is checked on its own.
size_t firstInvalidUtf8(std::string_view bytes) {
  string_T scratch;
  size_t offset = 0;
  while (offset < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[offset]);
    // Only a guess from the lead byte, since decodeUtf8 has the final say: a stray 0x80 counts as
    // two bytes long and is refused there. substr stops at the end of the bytes, so a truncated
    // sequence is refused too.
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    scratch.clear();
    if (!decodeUtf8(bytes.substr(offset, length), scratch)) return offset;
    offset += length;
  }
  return offset;
}

string_T nameFromBytes(std::string_view bytes) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  string_T name;
  while (!bytes.empty()) {
    const size_t valid = firstInvalidUtf8(bytes);
    decodeUtf8(bytes.substr(0, valid), name);
    if (valid == bytes.size()) break;
    const auto byte = static_cast<unsigned char>(bytes[valid]);
    name += U"\\x";
    name += static_cast<char_T>(HEX[byte >> 4]);
    name += static_cast<char_T>(HEX[byte & 0xF]);
    // Only the offending byte is skipped, so decoding resumes at the very next one: E2 82 41
    // becomes \xE2\x82A.
    bytes.remove_prefix(valid + 1);
  }
  return name;
}

void appendUtf8(std::string& out, char_T c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    // U+20AC, for example, splits into 2, 0x02 and 0x2C, written as E2 82 AC.
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

void appendUtf8(std::string& out, stringView_T text) {
  for (char_T c : text) appendUtf8(out, c);
}

std::string toUtf8(stringView_T text) {
  std::string out;
  appendUtf8(out, text);
  return out;
}

namespace {

constexpr int ROUND_TRIP_DIGITS = std::numeric_limits<double>::max_digits10;

// The shortest round-trip digits of a finite value in %g's layout for 17 digits: fixed
// notation unless the decimal exponent is below -4 or above 16.
std::string shortestInPercentGLayout(double value) {
  char buffer[64];
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
  const std::string_view scientific(buffer, static_cast<size_t>(end - buffer));
  const size_t e = scientific.find('e');
  const char* exponentText = scientific.data() + e + 1;
  int exponent = 0;
  // from_chars accepts a minus sign but no plus sign, so a '+' is stepped over.
  std::from_chars(exponentText + (*exponentText == '+'), end, exponent);
  if (exponent < -4 || exponent >= ROUND_TRIP_DIGITS) return std::string(scientific);
  std::string text;
  std::string digits;
  for (char c : scientific.substr(0, e)) {
    if (c == '-') text += c;
    if (c >= '0' && c <= '9') digits += c;
  }
  if (exponent < 0) {
    text += "0.";
    // 0.00123 arrives as 1.23e-03: the digits 123 and exponent -3 give "0.", two zeros and 123.
    text.append(static_cast<size_t>(-exponent - 1), '0');
    return text + digits;
  }
  // 1234.5 has exponent 3, so four of its digits 12345 stand before the point. 1500 has only the
  // digits 15 and is filled up with two zeros, without a point.
  const size_t integerDigits = static_cast<size_t>(exponent) + 1;
  if (digits.size() <= integerDigits) {
    return text + digits + std::string(integerDigits - digits.size(), '0');
  }
  return text + digits.substr(0, integerDigits) + '.' + digits.substr(integerDigits);
}

}  // namespace

std::string shortestNumber(double value) {
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

std::string formatNumber(double value, int significantDigits, bool grouping) {
  std::string text;
  // An infinity or NaN has no exponent to take apart, so it is left to snprintf.
  if (significantDigits >= ROUND_TRIP_DIGITS && std::isfinite(value)) {
    text = shortestInPercentGLayout(value);
  } else {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", significantDigits, value);
    text = buffer;
  }
  if (!grouping) return text;
  size_t begin = (text[0] == '-') ? 1 : 0;
  size_t end = begin;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  // Commas go in from the right, so that an insertion does not shift the places still to come:
  // -1234567 gets one at 5, then one at 2, and becomes -1,234,567.
  for (size_t pos = end; pos > begin + 3; pos -= 3) text.insert(pos - 3, 1, ',');
  return text;
}

void appendRightAligned(std::string& out, stringView_T text, size_t width) {
  // Measured in characters before encoding, so a letter that takes two bytes in UTF-8 still fills
  // one place.
  if (text.size() < width) out.append(width - text.size(), ' ');
  appendUtf8(out, text);
}

std::string programDirectory() {
  std::string path(256, '\0');
  for (;;) {
    // readlink cuts a long path silently and adds no terminator. A result that fills the whole
    // buffer may therefore be incomplete, and is read again with twice the room.
    ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) return {};
    if (static_cast<size_t>(length) < path.size()) {
      path.resize(static_cast<size_t>(length));
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(0, path.rfind('/') + 1);
}

bool needsEscape(char_T c) {
  return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029 ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

void appendEscape(string_T& out, char_T c) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  if (c == U'\n') {
    out += U"\\n";
  } else if (c == U'\t') {
    out += U"\\t";
  } else {
    const bool wide = c > 0xFF;
    out += wide ? U"\\u" : U"\\x";
    for (int shift = wide ? 12 : 4; shift >= 0; shift -= 4) {
      out += static_cast<char_T>(HEX[(c >> shift) & 0xF]);
    }
  }
}

string_T escapeControls(stringView_T text) {
  if (std::none_of(text.begin(), text.end(), needsEscape)) return string_T(text);
  string_T escaped;
  for (char_T c : text) {
    if (needsEscape(c)) {
      appendEscape(escaped, c);
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::string describeError(int errorNumber) {
  std::string text = std::strerror(errorNumber);
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] + 32);
  return text;
}

}  // namespace quorvan
