/*
 * Ties each tokenizer name to the functions that build it. A row holds one maker for the text step
 * and one for the whole sentence tokenizer, and the function templates give makers of unlike
 * classes the same signature, so that they fit the row's plain function pointers. The lookups all
 * go through a scan of the one table, and a maker runs only when a caller invokes it, so finding a
 * row loads no model.
 */
#include "tokenizers/tokenizerRegistry.h"

#include <cstring>

#include "tokenizers/mtevalTokenizer.h"
#include "tokenizers/tokenizer13a.h"
#include "tokenizers/tokenizerChar.h"
#include "tokenizers/tokenizerIntl.h"
#include "tokenizers/tokenizerResources.h"
#include "tokenizers/tokenizerZh.h"
#include "tokenizers/unicodeTokenizer.h"

namespace quorvan {

namespace {

template <class Step>
std::unique_ptr<TextTokenizer> makeStepOf(TokenizerResources&) {
  return std::make_unique<Step>();
}

std::unique_ptr<TextTokenizer> makeMecab(TokenizerResources& resources) {
  return resources.mecab();
}

template <const char* NAME>
std::unique_ptr<TextTokenizer> makeSentencePiece(TokenizerResources& resources) {
  return resources.sentencePiece(NAME);
}

template <class Split>
std::unique_ptr<SentenceTokenizer> makeSplit(WordStorage* words, bool caseSensitive,
                                             TokenizerResources&) {
  return std::make_unique<Split>(words, caseSensitive);
}

// The step is built first and handed to the tokenizer, which owns it. With noStep it is null, and
// UnicodeTokenizer then splits the line as it stands.
template <auto makeStep>
std::unique_ptr<SentenceTokenizer> makeUnicodeSplit(WordStorage* words, bool caseSensitive,
                                                    TokenizerResources& resources) {
  return std::make_unique<UnicodeTokenizer>(words, caseSensitive, makeStep(resources));
}

std::unique_ptr<TextTokenizer> noStep(TokenizerResources&) { return nullptr; }

// Named arrays because a string literal cannot be a template argument; makeSentencePiece takes
// their addresses.
constexpr char SPM[] = "spm";
constexpr char FLORES101[] = "flores101";
constexpr char FLORES200[] = "flores200";
constexpr char SPBLEU_1K[] = "spBLEU-1K";

// Uses makeStep twice, so a row's bare step and its full tokenizer cannot drift apart.
#define QUORVAN_STEP_ROW(name, makeStep) \
  { name, "--tokenizer", makeStep, makeUnicodeSplit<makeStep> }

// The "space" row must stay first: tokenizerOf returns ROWS[0] as the default.
const TokenizerRow ROWS[] = {
    {"space", nullptr, nullptr, makeSplit<WhiteSpaceTokenizer>},
    {"mteval", "-T", nullptr, makeSplit<MTevalTokenizer>},
    {"none", "--tokenizer", nullptr, makeUnicodeSplit<noStep>},
    QUORVAN_STEP_ROW("13a", makeStepOf<Tokenizer13a>),
    QUORVAN_STEP_ROW("intl", makeStepOf<TokenizerIntl>),
    QUORVAN_STEP_ROW("char", makeStepOf<TokenizerChar>),
    QUORVAN_STEP_ROW("zh", makeStepOf<TokenizerZh>),
    QUORVAN_STEP_ROW("ja-mecab", makeMecab),
    QUORVAN_STEP_ROW(SPM, makeSentencePiece<SPM>),
    QUORVAN_STEP_ROW(FLORES101, makeSentencePiece<FLORES101>),
    QUORVAN_STEP_ROW(FLORES200, makeSentencePiece<FLORES200>),
    QUORVAN_STEP_ROW(SPBLEU_1K, makeSentencePiece<SPBLEU_1K>),
};

#undef QUORVAN_STEP_ROW

}  // namespace

std::span<const TokenizerRow> tokenizerRows() { return ROWS; }

const TokenizerRow* findTokenizer(std::string_view name) {
  for (const TokenizerRow& row : ROWS) {
    // Compares text, case included: "spbleu-1k" does not find "spBLEU-1K".
    if (name == row.name) return &row;
  }
  return nullptr;
}

const TokenizerRow& tokenizerOf(const RunSettings& settings) {
  // MTEVAL wins over a textTokenizer that is also set. A name in textTokenizer must be one of the
  // table's, because the result is dereferenced directly.
  if (settings.tokenizer == TokenizerKind::MTEVAL) return *findTokenizer("mteval");
  if (!settings.textTokenizer.empty()) return *findTokenizer(settings.textTokenizer);
  return ROWS[0];
}

bool isTokenizerName(std::string_view name) {
  const TokenizerRow* row = findTokenizer(name);
  // "space" has a null option, which strcmp must not get; "mteval" has "-T". Both are found, yet
  // give false.
  return row != nullptr && row->option != nullptr && std::strcmp(row->option, "--tokenizer") == 0;
}

bool isSentencePieceName(std::string_view name) {
  return name == SPM || name == FLORES101 || name == FLORES200 || name == SPBLEU_1K;
}

std::unique_ptr<TextTokenizer> makeTextTokenizer(std::string_view name,
                                                 TokenizerResources* resources) {
  const TokenizerRow* row = findTokenizer(name);
  // Rows without a step, such as "mteval", end here too.
  if (row == nullptr || row->makeStep == nullptr) return nullptr;
  if (resources != nullptr) return row->makeStep(*resources);
  // May die on return: a SentencePiece clone keeps its model alive through a shared pointer.
  TokenizerResources own;
  return row->makeStep(own);
}

}  // namespace quorvan
