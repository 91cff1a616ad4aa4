/*
 * Turns fuzzer bytes into one run of a stream parser, whose type the caller supplies as the
 * template argument. The leading byte is split into option bits, and the bytes after it become a
 * memory file. The parser then reads that file through a tokenizer picked from a table, which a
 * preparer wraps when lowercasing or text keeping is chosen. An InputReadError is an expected
 * outcome of such input, while other exceptions leave the function.
 */
#pragma once

#include <iterator>
#include <memory>

#include "fuzzInput.h"
#include "text/textStore.h"
#include "tokenizers/mtevalTokenizer.h"
#include "tokenizers/segmentPreparer.h"
#include "tokenizers/sentenceTokenizer.h"
#include "tokenizers/tokenizerRegistry.h"
#include "tokenizers/unicodeTokenizer.h"

using namespace quorvan;

template <class T>
std::unique_ptr<SentenceTokenizer> makeTokenizer(WordStorage* words, bool caseSensitive) {
  return std::make_unique<T>(words, caseSensitive);
}

inline std::unique_ptr<SentenceTokenizer> textTokenizer(const char* name, WordStorage* words,
                                                        bool caseSensitive) {
  return std::make_unique<UnicodeTokenizer>(words, caseSensitive, makeTextTokenizer(name));
}

// Every sentence tokenizer of the program, one line each.
using MakeTokenizer = std::unique_ptr<SentenceTokenizer> (*)(WordStorage*, bool);
// Lambdas without captures convert to the plain function pointer type, so they can sit beside the
// template instances. The order matters for stored inputs: moving or adding a row changes which
// tokenizer a given first byte selects.
inline const MakeTokenizer TOKENIZERS[] = {
    makeTokenizer<WhiteSpaceTokenizer>,
    makeTokenizer<MTevalTokenizer>,
    [](WordStorage* words, bool cs) { return textTokenizer("none", words, cs); },
    [](WordStorage* words, bool cs) { return textTokenizer("13a", words, cs); },
    [](WordStorage* words, bool cs) { return textTokenizer("intl", words, cs); },
    [](WordStorage* words, bool cs) { return textTokenizer("char", words, cs); },
    [](WordStorage* words, bool cs) { return textTokenizer("zh", words, cs); },
};

// A reader of opened files. The first byte chooses the case folding, Unicode lowercasing,
// keeping the segment texts, the tokenizer and joining documents; the rest is the file.
template <class Parser>
int fuzzStreamReader(const uint8_t* data, size_t size) {
  const FuzzChoice choice(data, size);
  FuzzWords words;
  const bool caseSensitive = choice.bits & 1;
  // Bit 1 counts only while bit 0 is clear: 0x02 lowercases, 0x03 keeps case and ignores it.
  const bool unicodeLowercase = !caseSensitive && (choice.bits & 2);
  const bool keepTexts = choice.bits & 4;
  // The parser keeps a reference to its context.
  const ReadContext context{words.storage, words.records, words.placeholders,
                            PLAIN_WORDS,   caseSensitive, (choice.bits & 0x80) != 0};
  Parser parser(context);
  // Bits 3 to 6 give 0 to 15, reduced by the seven rows: 0x48 gives 9, and 9 % 7 = 2 picks "none".
  auto tokenizer =
      TOKENIZERS[((choice.bits >> 3) & 0xF) % std::size(TOKENIZERS)](&words.storage, caseSensitive);
  TextStore texts;
  if (unicodeLowercase || keepTexts) {
    const SegmentPreparer::Steps steps{unicodeLowercase, caseSensitive,
                                       keepTexts ? &texts : nullptr, true};
    // The preparer takes over the chosen tokenizer and then stands in its place.
    tokenizer = std::make_unique<SegmentPreparer>(&words.storage, steps, std::move(tokenizer));
  }
  FuzzFile file(choice.data, choice.size);
  InputFile input;
  // A failed memory file also ends here, since its path then ends in -1.
  if (!input.open(file.path())) return 0;
  CollectedTranslations translations;
  try {
    parser.read({file.path(), Side::CANDIDATE, &input, tokenizer.get()}, translations);
  } catch (const InputReadError&) {
  }
  return 0;
}
