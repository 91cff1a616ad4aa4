#pragma once

#include <iterator>
#include <memory>

#include "fuzzInput.h"
#include "input/mtevalTokenizer.h"
#include "sentenceTokenizer.h"

template <class T>
std::unique_ptr<SentenceTokenizer> makeTokenizer(WordStorage* words, bool caseSensitive) {
  return std::make_unique<T>(words, caseSensitive);
}

// Every sentence tokenizer of the program, one line each.
inline constexpr std::unique_ptr<SentenceTokenizer> (*TOKENIZERS[])(WordStorage*, bool) = {
    makeTokenizer<WhiteSpaceTokenizer>,
    makeTokenizer<MTevalTokenizer>,
};

// A reader of opened files: the first byte chooses the case folding and the tokenizer,
// the rest is the file.
template <class Parser>
int fuzzStreamReader(const uint8_t* data, size_t size) {
  const FuzzChoice choice(data, size);
  FuzzWords words;
  const bool caseSensitive = choice.bits & 1;
  Parser parser(
      ReadContext{words.storage, words.records, words.placeholders, PLAIN_WORDS, caseSensitive});
  auto tokenizer = TOKENIZERS[(choice.bits >> 1) % std::size(TOKENIZERS)](&words.storage,
                                                                           caseSensitive);
  FuzzFile file(choice.data, choice.size);
  InputFile input;
  if (!input.open(file.path())) return 0;
  vectTr translations;
  try {
    parser.parseTranslation(input, translations, tokenizer.get());
  } catch (const InputReadError&) {
  }
  return 0;
}
