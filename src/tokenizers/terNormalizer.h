#pragma once

#include "tokenizers/textTokenizer.h"
#include "util/unicodeText.h"

namespace quorvan {

// tercom's text preparation for TER: Unicode lowercasing, its normalization (markup and entity
// clean-up, punctuation split off as 13a does, possessive 's split off), Asian characters as
// tokens of their own, and punctuation removal, each when asked for.
class TerNormalizer : public TextTokenizer {
 public:
  struct Steps {
    bool lowercase = false;
    bool normalized = false;
    bool noPunctuation = false;
    bool asianSupport = false;

    bool operator==(const Steps&) const = default;
    // Whether any step beyond lowercasing is asked for.
    bool reshape() const { return normalized || noPunctuation; }
  };
  explicit TerNormalizer(Steps steps) : steps(steps) {}
  void tokenize(stringView_T text, string_T& out) override;

  // The CJK characters that asian support makes tokens of their own, punctuation included.
  static bool isAsianCharacter(char_T c);
  static bool isAsianPunctuation(char_T c);

 private:
  void normalize(string_T& text, string_T& spare) const;
  void removePunctuation(string_T& text, string_T& spare) const;

  Steps steps;
  unicode::Lowercaser lowercaser;
  string_T work;
};

}  // namespace quorvan
