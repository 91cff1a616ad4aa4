#include "tokenizers/tokenizerJaMecab.h"

#include "util/diagnostics.h"
#include "util/support.h"
#include "util/unicodeText.h"

#ifdef QUORVAN_HAVE_MECAB
#include <mecab.h>
#endif

namespace quorvan {

namespace {

stringView_T stripped(stringView_T text) {
  while (!text.empty() && unicode::isWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && unicode::isWhiteSpace(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

#ifdef QUORVAN_HAVE_MECAB

struct TokenizerJaMecab::Dictionary {
  explicit Dictionary(MeCab::Model* model) : model(model) {}
  ~Dictionary() { delete model; }
  MeCab::Model* model;
  unsigned entries = 0;
};

struct TokenizerJaMecab::Tagger {
  explicit Tagger(const Dictionary& dictionary)
      : tagger(dictionary.model->createTagger()), lattice(dictionary.model->createLattice()) {}
  ~Tagger() {
    delete lattice;
    delete tagger;
  }
  MeCab::Tagger* tagger;
  MeCab::Lattice* lattice;
};

namespace {

std::shared_ptr<const TokenizerJaMecab::Dictionary> loadDictionary() {
  MeCab::Model* model = MeCab::createModel("-Owakati");
  if (model == nullptr) {
    throw Refusal("ERROR: MeCab cannot load its dictionary for --tokenizer ja-mecab (" +
                  std::string(MeCab::getLastError()) + "); install mecab-ipadic-utf8\n");
  }
  auto dictionary = std::make_shared<TokenizerJaMecab::Dictionary>(model);
  const MeCab::DictionaryInfo* info = model->dictionary_info();
  dictionary->entries = info == nullptr ? 0 : info->size;
  if (dictionary->entries != TokenizerJaMecab::DEBIAN_IPA_ENTRIES &&
      dictionary->entries != TokenizerJaMecab::PYTHON_IPA_ENTRIES) {
    throw Refusal("ERROR: --tokenizer ja-mecab needs MeCab's IPA dictionary (" +
                  std::to_string(TokenizerJaMecab::DEBIAN_IPA_ENTRIES) + " or " +
                  std::to_string(TokenizerJaMecab::PYTHON_IPA_ENTRIES) + " entries), but " +
                  (info == nullptr ? std::string("MeCab's") : std::string(info->filename)) +
                  " holds " + std::to_string(dictionary->entries) +
                  "; install mecab-ipadic-utf8 and make it MeCab's dictionary\n");
  }
  return dictionary;
}

}  // namespace

TokenizerJaMecab::TokenizerJaMecab() : TokenizerJaMecab(loadDictionary()) {}

TokenizerJaMecab::TokenizerJaMecab(std::shared_ptr<const Dictionary> dictionary)
    : dictionary(std::move(dictionary)), tagger(std::make_unique<Tagger>(*this->dictionary)) {}

void TokenizerJaMecab::tokenize(stringView_T text, string_T& out) {
  line = toUtf8(stripped(text));
  tagger->lattice->set_sentence(line.c_str());
  const char* words = tagger->tagger->parse(tagger->lattice) ? tagger->lattice->toString() : "";
  out = adjustType(words);
}

std::string TokenizerJaMecab::signatureName() const {
  return "ja-mecab-" + std::string(MeCab::Model::version()) + "-IPA-" +
         std::to_string(dictionary->entries);
}

#else

struct TokenizerJaMecab::Dictionary {};
struct TokenizerJaMecab::Tagger {};

TokenizerJaMecab::TokenizerJaMecab() {
  throw Refusal(
      "ERROR: --tokenizer ja-mecab needs MeCab, which this build of quorvan lacks; install "
      "libmecab-dev and mecab-ipadic-utf8, then build quorvan again\n");
}

TokenizerJaMecab::TokenizerJaMecab(std::shared_ptr<const Dictionary> dictionary)
    : dictionary(std::move(dictionary)) {}

void TokenizerJaMecab::tokenize(stringView_T text, string_T& out) { out.assign(stripped(text)); }

std::string TokenizerJaMecab::signatureName() const { return "ja-mecab"; }

#endif

TokenizerJaMecab::~TokenizerJaMecab() = default;

std::unique_ptr<TokenizerJaMecab> TokenizerJaMecab::clone() const {
  return std::unique_ptr<TokenizerJaMecab>(new TokenizerJaMecab(dictionary));
}

}  // namespace quorvan
