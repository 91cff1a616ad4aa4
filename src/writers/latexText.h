#pragma once

#include <string>
#include <string_view>

namespace quorvan {

// What becomes of control characters: a score table keeps the names as they were given, a
// page's LaTeX snippets leave them out, as TeX would stop on them.
enum class LatexControls { KEEP, DROP };

// Text for LaTeX: its special characters escaped.
std::string latexEscape(std::string_view text, LatexControls controls);

}  // namespace quorvan
