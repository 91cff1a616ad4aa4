#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvan {

// The words a tokenizer of the registry ("space", "mteval", "13a", "zh", "flores200", ...) makes
// of one UTF-8 segment, case kept; the SentencePiece kinds read spmModel when it is given. Throws
// Refusal for an unknown name, text that is not UTF-8 or a model that cannot be loaded.
std::vector<std::string> tokenizeText(std::string_view text, const std::string& tokenizer,
                                      const std::string& spmModel = {});

}  // namespace quorvan
