#include "tokenizers/tokenizerRegistry.h"

#include <cstring>

#include "tokenizers/mtevalTokenizer.h"
#include "tokenizers/tokenizer13a.h"
#include "tokenizers/tokenizerChar.h"
#include "tokenizers/tokenizerIntl.h"
#include "tokenizers/unicodeTokenizer.h"

namespace quorvan {

namespace {

template <class Step>
std::unique_ptr<TextTokenizer> makeStepOf() {
  return std::make_unique<Step>();
}

template <class Split>
std::unique_ptr<SentenceTokenizer> makeSplit(WordStorage* words, bool caseSensitive) {
  return std::make_unique<Split>(words, caseSensitive);
}

template <auto makeStep>
std::unique_ptr<SentenceTokenizer> makeUnicodeSplit(WordStorage* words, bool caseSensitive) {
  return std::make_unique<UnicodeTokenizer>(words, caseSensitive, makeStep());
}

std::unique_ptr<TextTokenizer> noStep() { return nullptr; }

const TokenizerRow ROWS[] = {
    {"space", nullptr, nullptr, makeSplit<WhiteSpaceTokenizer>},
    {"mteval", "-T", nullptr, makeSplit<MTevalTokenizer>},
    {"none", "--tokenizer", nullptr, makeUnicodeSplit<noStep>},
    {"13a", "--tokenizer", makeStepOf<Tokenizer13a>, makeUnicodeSplit<makeStepOf<Tokenizer13a>>},
    {"intl", "--tokenizer", makeStepOf<TokenizerIntl>,
     makeUnicodeSplit<makeStepOf<TokenizerIntl>>},
    {"char", "--tokenizer", makeStepOf<TokenizerChar>,
     makeUnicodeSplit<makeStepOf<TokenizerChar>>},
};

}  // namespace

std::span<const TokenizerRow> tokenizerRows() { return ROWS; }

const TokenizerRow* findTokenizer(std::string_view name) {
  for (const TokenizerRow& row : ROWS) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

const TokenizerRow& tokenizerOf(const RunSettings& settings) {
  if (settings.tokenizer == TokenizerKind::MTEVAL) return *findTokenizer("mteval");
  if (!settings.textTokenizer.empty()) return *findTokenizer(settings.textTokenizer);
  return ROWS[0];
}

bool isTokenizerName(std::string_view name) {
  const TokenizerRow* row = findTokenizer(name);
  return row != nullptr && row->option != nullptr && std::strcmp(row->option, "--tokenizer") == 0;
}

std::unique_ptr<TextTokenizer> makeTextTokenizer(std::string_view name) {
  const TokenizerRow* row = findTokenizer(name);
  return row != nullptr && row->makeStep != nullptr ? row->makeStep() : nullptr;
}

}  // namespace quorvan
