#pragma once

#include <memory>
#include <string>

#include "text/wordStorage.h"
#include "tokenizers/textTokenizer.h"
#include "tokenizers/unicodeTokenizer.h"
#include "util/support.h"

namespace quorvan {

// The words the --tokenizer split makes of text with the step, case kept, joined by one blank.
inline std::string tokenWords(std::unique_ptr<TextTokenizer> step, const std::string& text) {
  WordStorage words;
  UnicodeTokenizer tokenizer(&words, true, std::move(step));
  Translation<SimpleWord> translation;
  const auto& sentence = tokenizer.parseSentence(adjustType(text), translation);
  std::string joined;
  for (SimpleWord word : sentence.words) {
    if (!joined.empty()) joined += ' ';
    joined += toUtf8(*word);
  }
  return joined;
}

}  // namespace quorvan
