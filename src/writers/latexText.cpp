/*
 * Walks the text byte by byte, putting a backslash before most special characters and a command in
 * place of the backslash, tilde and caret, whose {} keeps following letters out of the command
 * name.
 */
#include "writers/latexText.h"

namespace quorvan {

std::string latexEscape(std::string_view text, LatexControls controls) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\textbackslash{}"; break;
      case '&':
      case '%':
      case '$':
      case '#':
      case '_':
      case '{':
      case '}':
        out += '\\';
        out += c;
        break;
      case '~': out += "\\textasciitilde{}"; break;
      case '^': out += "\\textasciicircum{}"; break;
      default:
        // Without the cast, a signed char would put UTF-8 bytes from 0x80 up below 0x20 and drop
        // them.
        if (controls == LatexControls::KEEP || (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F))
          out += c;
    }
  }
  return out;
}

}  // namespace quorvan
