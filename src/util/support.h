#pragma once

#include <string>
#include <string_view>

#include "util/typedef.h"

namespace quorvan {

// Narrow text (file names, arguments, literals) to wide: UTF-8 when the bytes are
// valid UTF-8, otherwise one character per byte.
string_T adjustType(std::string_view text);
char_T adjustType(char c);

// Folds the 26 ASCII capitals only.
string_T toLower(stringView_T text);
inline char_T toLower(char_T c) { return (c >= U'A' && c <= U'Z') ? c + (U'a' - U'A') : c; }

inline bool isSpace(char_T c) { return c == U' ' || (c >= U'\t' && c <= U'\r'); }

// All-digit text to a number (the empty text gives 0), otherwise -1.
int strToInt(std::string_view text);
int parseIndex(std::string_view text);

// Strict UTF-8: false on an invalid, overlong or surrogate sequence.
bool decodeUtf8(std::string_view bytes, string_T& out);
// The offset of the first byte that does not begin a valid sequence; the size when every
// sequence is valid.
size_t firstInvalidUtf8(std::string_view bytes);
// A name from outside (a file name, an attribute) as it is shown: its UTF-8 decoded, and
// each byte that begins no valid sequence written as the text \xHH, so that names with
// different bytes do not look alike ("\xFF" is not "\xC3\xBF", which is "ÿ").
string_T nameFromBytes(std::string_view bytes);
void appendUtf8(std::string& out, stringView_T text);
void appendUtf8(std::string& out, char_T c);
std::string toUtf8(stringView_T text);

// printf's %g with the given significant digits; with grouping, a comma before
// every group of three digits of the integer part. At 17 digits, enough for any double,
// only as many digits as it takes to read the same double back.
std::string formatNumber(double value, int significantDigits, bool grouping);
// The shortest text that reads back as the same double (std::to_chars): 0.1, 1e+22.
std::string shortestNumber(double value);

// The directory of the running program, with its trailing '/'; empty when unknown.
std::string programDirectory();

// text right-aligned in a field of width characters (never cut).
void appendRightAligned(std::string& out, stringView_T text, size_t width);

// The characters a report or message never writes as they are: C0 and C1 controls and DEL,
// which break lines or drive the terminal, and the line and paragraph separators and
// bidirectional controls, which break lines or reorder what follows on the screen.
bool needsEscape(char_T c);
// c as an escape: \n, \t, \xHH up to U+00FF, \uHHHH above.
void appendEscape(string_T& out, char_T c);
// The text with every such character written as an escape, so that a name cannot break
// the lines of a report or a message, nor disguise what it says.
string_T escapeControls(stringView_T text);

// The C library's text for an error number with a lower-case first letter, as it reads
// on a detail line.
std::string describeError(int errorNumber);

}  // namespace quorvan
