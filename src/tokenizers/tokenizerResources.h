#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "tokenizers/tokenizerJaMecab.h"
#include "tokenizers/tokenizerSentencePiece.h"

namespace quorvan {

// What the tokenizers of one run share: the SentencePiece model and MeCab dictionary, each
// loaded once however many files and threads tokenize with it. Safe to use from several threads.
class TokenizerResources {
 public:
  explicit TokenizerResources(
      SentencePieceModelLookup lookup = SentencePieceModelLookup::fromEnvironment())
      : lookup(std::move(lookup)) {}

  // A tokenizer of the named SentencePiece kind; throws Refusal when its model is not found.
  std::unique_ptr<TokenizerSentencePiece> sentencePiece(std::string_view tokenizer);
  std::unique_ptr<TokenizerJaMecab> mecab();
  const SentencePieceModelLookup& modelLookup() const { return lookup; }

 private:
  SentencePieceModelLookup lookup;
  std::mutex loading;
  std::map<std::string, std::unique_ptr<TokenizerSentencePiece>, std::less<>> models;
  std::unique_ptr<TokenizerJaMecab> dictionary;
};

}  // namespace quorvan
