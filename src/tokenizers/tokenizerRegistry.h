#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "run/runSettings.h"
#include "tokenizers/sentenceTokenizer.h"
#include "tokenizers/textTokenizer.h"

namespace quorvan {

class TokenizerResources;

// One way of splitting a plain-text segment into words, under the name that chooses it and
// that the run's signature gives ("tok:NAME").
struct TokenizerRow {
  const char* name;
  // The option that chooses it: "--tokenizer" (with the name), "-T", or null for the split
  // used without either.
  const char* option;
  // The text step before the split on Unicode white space; null when there is none. The models of
  // MeCab and SentencePiece come from resources; Refusal when they cannot be loaded.
  std::unique_ptr<TextTokenizer> (*makeStep)(TokenizerResources& resources);
  std::unique_ptr<SentenceTokenizer> (*make)(WordStorage* words, bool caseSensitive,
                                             TokenizerResources& resources);
};

std::span<const TokenizerRow> tokenizerRows();
// The row of that name, or null.
const TokenizerRow* findTokenizer(std::string_view name);
// The row that the settings' -T or --tokenizer choose, or the plain white-space split.
const TokenizerRow& tokenizerOf(const RunSettings& settings);

// A name that --tokenizer takes.
bool isTokenizerName(std::string_view name);
// "spm", "flores101", "flores200" and "spBLEU-1K".
bool isSentencePieceName(std::string_view name);
// The text step of a --tokenizer name; null for "none" and for an unknown name. Its models come
// from resources, or are loaded for this one step when resources is null.
std::unique_ptr<TextTokenizer> makeTextTokenizer(std::string_view name,
                                                 TokenizerResources* resources = nullptr);

}  // namespace quorvan
