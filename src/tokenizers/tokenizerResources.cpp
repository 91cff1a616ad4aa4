/*
 * Loads each SentencePiece model file and the MeCab dictionary on first request, under one mutex,
 * and gives every caller a clone.
 */
#include "tokenizers/tokenizerResources.h"

namespace quorvan {

std::unique_ptr<TokenizerSentencePiece> TokenizerResources::sentencePiece(
    std::string_view tokenizer) {
  const std::string path = findSentencePieceModel(tokenizer, lookup);
  std::lock_guard<std::mutex> lock(loading);
  // Keyed by path, so "spm" and "flores101", which resolve to the same file, load it once.
  auto found = models.find(path);
  if (found == models.end()) {
    found = models.emplace(path, std::make_unique<TokenizerSentencePiece>(path)).first;
  }
  return found->second->clone();
}

std::unique_ptr<TokenizerJaMecab> TokenizerResources::mecab() {
  std::lock_guard<std::mutex> lock(loading);
  if (!dictionary) dictionary = std::make_unique<TokenizerJaMecab>();
  return dictionary->clone();
}

}  // namespace quorvan
