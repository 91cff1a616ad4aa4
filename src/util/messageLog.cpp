/*
 * Passes each write on to the target at once, while also collecting its characters in line, which
 * endLine sorts at each newline into a message, a detail or plain text. No put area is set, so
 * single characters come through overflow, which hands them to xsputn like any block.
 */
#include "util/messageLog.h"

#include <string_view>

namespace quorvan {

namespace {

bool isMessage(std::string_view line) {
  for (std::string_view start : {"ERROR: ", "WARNING: ", "Warning: ", "Error "}) {
    if (line.starts_with(start)) return true;
  }
  return false;
}

}  // namespace

MessageLog::MessageLog(std::ostream& stream) : target(stream), out(this) {}

MessageLog::int_type MessageLog::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char character = traits_type::to_char_type(c);
  xsputn(&character, 1);
  return c;
}

std::streamsize MessageLog::xsputn(const char* text, std::streamsize size) {
  if (size == 0) return 0;
  if (beforeWrite) beforeWrite();
  target.write(text, size);
  for (std::streamsize i = 0; i < size; ++i) {
    if (text[i] == '\n') {
      endLine();
    } else {
      line += text[i];
    }
  }
  return size;
}

int MessageLog::sync() {
  target.flush();
  return target ? 0 : -1;
}

void MessageLog::endLine() {
  if (isMessage(line)) {
    kept.push_back(line);
    keepingDetails = true;
  } else if (keepingDetails && line.starts_with("  ")) {
    // kept has an element here, since keepingDetails turns true only after a push_back.
    kept.back() += '\n' + line;
  } else {
    keepingDetails = false;
  }
  line.clear();
}

}  // namespace quorvan
