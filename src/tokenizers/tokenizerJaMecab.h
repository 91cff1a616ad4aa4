#pragma once

#include <memory>
#include <string>

#include "tokenizers/textTokenizer.h"

namespace quorvan {

// Japanese words as MeCab splits them (-Owakati) with the IPA dictionary, the line and the result
// stripped. The dictionary is loaded once and shared by every copy; each copy has its own tagger,
// so one copy per thread tokenizes in parallel.
class TokenizerJaMecab : public TextTokenizer {
 public:
  // The entry counts of the IPA dictionary: Debian's, and the copy the Python scorers check for.
  static constexpr unsigned DEBIAN_IPA_ENTRIES = 392127;
  static constexpr unsigned PYTHON_IPA_ENTRIES = 392126;

  // Throws Refusal when the program was built without MeCab, MeCab cannot load its dictionary, or
  // the dictionary is not the IPA one.
  TokenizerJaMecab();
  ~TokenizerJaMecab() override;
  std::unique_ptr<TokenizerJaMecab> clone() const;
  void tokenize(stringView_T text, string_T& out) override;
  // "ja-mecab-<MeCab version>-IPA-<entries>", for the signature.
  std::string signatureName() const;

  struct Dictionary;
  struct Tagger;

 private:
  explicit TokenizerJaMecab(std::shared_ptr<const Dictionary> dictionary);

  std::shared_ptr<const Dictionary> dictionary;
  std::unique_ptr<Tagger> tagger;
  std::string line;
};

}  // namespace quorvan
