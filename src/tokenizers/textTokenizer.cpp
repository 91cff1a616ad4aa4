#include "tokenizers/textTokenizer.h"

#include "tokenizers/tokenizer13a.h"
#include "tokenizers/tokenizerChar.h"
#include "tokenizers/tokenizerIntl.h"

namespace quorvan {

std::unique_ptr<TextTokenizer> makeTextTokenizer(std::string_view name) {
  if (name == "13a") return std::make_unique<Tokenizer13a>();
  if (name == "intl") return std::make_unique<TokenizerIntl>();
  if (name == "char") return std::make_unique<TokenizerChar>();
  return nullptr;
}

bool isTokenizerName(std::string_view name) {
  return name == "none" || name == "13a" || name == "intl" || name == "char";
}

}  // namespace quorvan
