#pragma once

#include "input/inputParser.h"

namespace quorvan {

// NIST mteval SGML: the first test or reference set of a file, one translation per
// document, named by the document's sysid.
class MTevalInputParser : public InputParser {
 public:
  using InputParser::InputParser;
  ReadOutcome parseTranslation(InputFile& stream, vectTr& translations,
                               SentenceTokenizer* sTokenizer) override;
  ReadOutcome parseTranslation(const std::string& fileName, CollectedTranslations& translations,
                               Side side) override;
};

}  // namespace quorvan
