/*
 * Maps tokenizer names to text steps. makeTextTokenizer builds the rule-based tokenizers directly,
 * and gets the MeCab and SentencePiece ones from a TokenizerResources, the caller's or, given
 * null, a temporary one. isTokenizerName repeats the accepted names, so the two functions have to
 * change together.
 */
#include "tokenizers/textTokenizer.h"

#include <algorithm>
#include <iterator>

#include "tokenizers/tokenizer13a.h"
#include "tokenizers/tokenizerChar.h"
#include "tokenizers/tokenizerIntl.h"
#include "tokenizers/tokenizerResources.h"
#include "tokenizers/tokenizerZh.h"

namespace quorvan {

namespace {

constexpr std::string_view SENTENCE_PIECE_NAMES[] = {"spm", "flores101", "flores200", "spBLEU-1K"};

}  // namespace

bool isSentencePieceName(std::string_view name) {
  return std::find(std::begin(SENTENCE_PIECE_NAMES), std::end(SENTENCE_PIECE_NAMES), name) !=
         std::end(SENTENCE_PIECE_NAMES);
}

std::unique_ptr<TextTokenizer> makeTextTokenizer(std::string_view name,
                                                 TokenizerResources* resources) {
  if (name == "13a") return std::make_unique<Tokenizer13a>();
  if (name == "intl") return std::make_unique<TokenizerIntl>();
  if (name == "char") return std::make_unique<TokenizerChar>();
  if (name == "zh") return std::make_unique<TokenizerZh>();
  if (name == "ja-mecab" || isSentencePieceName(name)) {
    TokenizerResources own;
    TokenizerResources& shared = resources != nullptr ? *resources : own;
    if (name == "ja-mecab") return shared.mecab();
    return shared.sentencePiece(name);
  }
  // Reached by unknown names and also by "none", which isTokenizerName accepts; a caller that must
  // tell them apart has to ask there.
  return nullptr;
}

bool isTokenizerName(std::string_view name) {
  return name == "none" || name == "13a" || name == "intl" || name == "char" || name == "zh" ||
         name == "ja-mecab" || isSentencePieceName(name);
}

}  // namespace quorvan
