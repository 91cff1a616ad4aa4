#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tokenizers/textTokenizer.h"

namespace quorvan {

// Where a SentencePiece model is read from: the file given, else the file the Python scorers
// cache for the tokenizer's name under $SACREBLEU/models/ (else ~/.sacrebleu/models/). Nothing is
// ever downloaded.
struct SentencePieceModelLookup {
  std::string modelFile;           // --spm-model; empty: the cached one
  std::string sacrebleuDirectory;  // $SACREBLEU; empty when unset
  std::string homeDirectory;       // $HOME

  // The lookup of this process: $SACREBLEU and $HOME as they are set.
  static SentencePieceModelLookup fromEnvironment(std::string modelFile = {});
};

// The model file the tokenizer name reads ("spm", "flores101", "flores200", "spBLEU-1K"); throws
// Refusal naming where it looked when there is none.
std::string findSentencePieceModel(std::string_view tokenizer,
                                   const SentencePieceModelLookup& lookup);

// The pieces of SentencePiece's encoding, separated by blanks. The model is loaded once and shared
// by every copy; encoding does not change it, so copies tokenize in parallel.
class TokenizerSentencePiece : public TextTokenizer {
 public:
  // Throws Refusal when the program was built without SentencePiece or the model does not load.
  explicit TokenizerSentencePiece(const std::string& modelFile);
  ~TokenizerSentencePiece() override;
  std::unique_ptr<TokenizerSentencePiece> clone() const;
  void tokenize(stringView_T text, string_T& out) override;

  struct Model;

 private:
  explicit TokenizerSentencePiece(std::shared_ptr<const Model> model);

  std::shared_ptr<const Model> model;
  std::string line;
  std::vector<std::string> pieces;
  std::string joined;
};

}  // namespace quorvan
