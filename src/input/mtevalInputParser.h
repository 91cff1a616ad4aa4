#pragma once

#include "input/inputParser.h"

namespace quorvan {

// NIST mteval SGML: the first test or reference set of a file, one translation per
// document, named by the document's sysid.
class MTevalInputParser : public InputParser {
 public:
  using InputParser::InputParser;
  ReadOutcome read(const FileToRead& file, CollectedTranslations& translations) override;
};

}  // namespace quorvan
