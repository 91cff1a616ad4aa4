/*
 * Builds the tokenizer for a text form out of layers, and runs several forms side by side.
 * makeFormTokenizer picks the word splitter, with tercom's normalizer chained behind the
 * tokenizer's own text step if the form asks for reshaping, and wraps it in a SegmentPreparer when
 * Unicode lowercasing or kept texts are needed. FormsTokenizer feeds one line to each of its
 * tokenizers and links the resulting sentences.
 */
#include "tokenizers/textForm.h"

#include "tokenizers/segmentPreparer.h"
#include "tokenizers/tokenizerRegistry.h"
#include "tokenizers/tokenizerResources.h"
#include "tokenizers/unicodeTokenizer.h"

namespace quorvan {

namespace {

// One text step after another.
class ChainedSteps : public TextTokenizer {
 public:
  ChainedSteps(std::unique_ptr<TextTokenizer> first, std::unique_ptr<TextTokenizer> second)
      : first(std::move(first)), second(std::move(second)) {}
  void tokenize(stringView_T text, string_T& out) override {
    first->tokenize(text, between);
    second->tokenize(between, out);
  }

 private:
  std::unique_ptr<TextTokenizer> first;
  std::unique_ptr<TextTokenizer> second;
  string_T between;
};

std::unique_ptr<TextTokenizer> makeStep(const TextForm& form, TokenizerResources& resources) {
  // form.tokenizer must be a registered name. A row may have no text step, and the normalizer then
  // works alone.
  const TokenizerRow& row = *findTokenizer(form.tokenizer);
  std::unique_ptr<TextTokenizer> step = row.makeStep ? row.makeStep(resources) : nullptr;
  // Under UNICODE the SegmentPreparer has lowercased the line already, and under NONE case must
  // survive, so only ASCII turns the lowercase step on.
  TerNormalizer::Steps ter = form.ter;
  // tercom normalizes lowercased text: folding A-Z after the step would come too late.
  ter.lowercase = form.folding == TextForm::Folding::ASCII;
  auto normalizer = std::make_unique<TerNormalizer>(ter);
  if (!step) return normalizer;
  return std::make_unique<ChainedSteps>(std::move(step), std::move(normalizer));
}

}  // namespace

std::unique_ptr<SentenceTokenizer> makeFormTokenizer(const TextForm& form, unsigned storeTransl,
                                                     WordStorage& words, TextStore& texts,
                                                     TokenizerResources* resources) {
  // Lives only until the return, so a tokenizer built from it must itself hold on to whatever it
  // goes on using.
  TokenizerResources own;
  TokenizerResources& shared = resources != nullptr ? *resources : own;
  const bool caseSensitive = form.folding == TextForm::Folding::NONE;
  const bool unicodeLowercase = form.folding == TextForm::Folding::UNICODE;
  std::unique_ptr<SentenceTokenizer> tokenizer =
      form.ter.reshape()
          ? std::make_unique<UnicodeTokenizer>(&words, caseSensitive, makeStep(form, shared))
          : findTokenizer(form.tokenizer)->make(&words, caseSensitive, shared);
  const bool keepTexts = (storeTransl & SEGMENT_TEXT) != 0;
  // The tokenizer goes out bare here, and splits words even if PLAIN_WORDS is not set.
  if (!keepTexts && !unicodeLowercase) return tokenizer;
  SegmentPreparer::Steps steps{unicodeLowercase, caseSensitive, keepTexts ? &texts : nullptr,
                               (storeTransl & PLAIN_WORDS) != 0};
  return std::make_unique<SegmentPreparer>(&words, steps, std::move(tokenizer));
}

// Passes true for case sensitivity, since folding is left to each form's own tokenizer. forms must
// hold at least one, as parseSentence starts from the front.
FormsTokenizer::FormsTokenizer(WordStorage* words,
                               std::vector<std::unique_ptr<SentenceTokenizer>> forms)
    : SentenceTokenizer(words, true), forms(std::move(forms)) {}

SentenceBlock<SimpleWord>& FormsTokenizer::parseSentence(stringView_T line,
                                                         Translation<SimpleWord>& into) {
  SentenceBlock<SimpleWord>& first = forms.front()->parseSentence(line, into);
  SentenceBlock<SimpleWord>* previous = &first;
  // With three forms, the second goes to form store 0 and the third to store 1, and otherForm
  // leads from the first to the second to the third.
  for (size_t k = 1; k < forms.size(); ++k) {
    SentenceBlock<SimpleWord>& next = forms[k]->parseSentence(line, into.formStore(k - 1));
    previous->otherForm = &next;
    previous = &next;
  }
  return first;
}

}  // namespace quorvan
