#pragma once

#include <string_view>

#include "util/support.h"
#include "util/typedef.h"

namespace quorvan {

// A segment's kept text as code points, decoded into buffer (kept texts are valid UTF-8), for
// the metrics that read characters rather than words.
inline stringView_T decodedText(std::string_view text, string_T& buffer) {
  buffer.clear();
  decodeUtf8(text, buffer);
  return buffer;
}

}  // namespace quorvan
