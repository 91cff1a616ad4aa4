/*
 * Splits Japanese text into words with MeCab. The library is bound at run time, a dictionary model
 * is loaded and its size checked, and a failure in any of these ends in a Refusal. Each tokenizer
 * then drives a tagger and lattice of its own over the model, which clones share. Built without
 * MeCab, the class keeps the same members, but its default constructor throws.
 */
#include "tokenizers/tokenizerJaMecab.h"

#include "util/diagnostics.h"
#include "util/support.h"
#include "util/unicodeText.h"

#ifdef QUORVAN_HAVE_MECAB
#include <mecab.h>

#include "util/sharedLibrary.h"
#endif

namespace quorvan {

namespace {

// Used by both builds: where MeCab was compiled in but its library cannot be loaded, and where it
// was left out.
constexpr const char* NO_MECAB =
    "ERROR: --tokenizer ja-mecab needs MeCab, which this build of quorvan lacks; install "
    "libmecab-dev and mecab-ipadic-utf8, then build quorvan again\n";

stringView_T stripped(stringView_T text) {
  while (!text.empty() && unicode::isWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && unicode::isWhiteSpace(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

#ifdef QUORVAN_HAVE_MECAB

namespace {

// MeCab's C functions, bound when the tokenizer is first asked for.
struct MecabFunctions {
  // decltype takes only the types from mecab.h, so the linker needs none of these symbols; bind
  // fills in the addresses.
  decltype(&mecab_model_new2) newModel = nullptr;
  decltype(&mecab_model_destroy) destroyModel = nullptr;
  decltype(&mecab_model_dictionary_info) dictionaryInfo = nullptr;
  decltype(&mecab_model_new_tagger) newTagger = nullptr;
  decltype(&mecab_model_new_lattice) newLattice = nullptr;
  decltype(&mecab_destroy) destroyTagger = nullptr;
  decltype(&mecab_lattice_destroy) destroyLattice = nullptr;
  decltype(&mecab_lattice_set_sentence) setSentence = nullptr;
  decltype(&mecab_parse_lattice) parse = nullptr;
  decltype(&mecab_lattice_tostr) toString = nullptr;
  decltype(&mecab_strerror) lastError = nullptr;
  decltype(&mecab_version) version = nullptr;
};

// Null when the library cannot be loaded.
const MecabFunctions* mecabFunctions() {
  return boundOnce<MecabFunctions>(QUORVAN_MECAB_SONAME, [](const SharedLibrary& library,
                                                            MecabFunctions& f) {
    // The chain stops at the first function that cannot be bound and yields false, so success
    // means that every pointer is set.
    return library.bind(f.newModel, "mecab_model_new2") &&
           library.bind(f.destroyModel, "mecab_model_destroy") &&
           library.bind(f.dictionaryInfo, "mecab_model_dictionary_info") &&
           library.bind(f.newTagger, "mecab_model_new_tagger") &&
           library.bind(f.newLattice, "mecab_model_new_lattice") &&
           library.bind(f.destroyTagger, "mecab_destroy") &&
           library.bind(f.destroyLattice, "mecab_lattice_destroy") &&
           library.bind(f.setSentence, "mecab_lattice_set_sentence") &&
           library.bind(f.parse, "mecab_parse_lattice") &&
           library.bind(f.toString, "mecab_lattice_tostr") &&
           library.bind(f.lastError, "mecab_strerror") && library.bind(f.version, "mecab_version");
  });
}

}  // namespace

// Owns the model and destroys it with itself, so it is handed around by shared_ptr and not copied.
// Taggers made from the model must be gone before it is.
struct TokenizerJaMecab::Dictionary {
  Dictionary(const MecabFunctions& mecab, mecab_model_t* model) : mecab(mecab), model(model) {}
  ~Dictionary() { mecab.destroyModel(model); }
  const MecabFunctions& mecab;
  mecab_model_t* model;
  unsigned entries = 0;
};

// The working state of one tokenizer. mecab has to stay the first member, since the initializers
// of tagger and lattice call through it and members are initialized in the order of declaration.
struct TokenizerJaMecab::Tagger {
  explicit Tagger(const Dictionary& dictionary)
      : mecab(dictionary.mecab),
        tagger(mecab.newTagger(dictionary.model)),
        lattice(mecab.newLattice(dictionary.model)) {}
  ~Tagger() {
    mecab.destroyLattice(lattice);
    mecab.destroyTagger(tagger);
  }
  const MecabFunctions& mecab;
  mecab_t* tagger;
  mecab_lattice_t* lattice;
};

namespace {

std::shared_ptr<const TokenizerJaMecab::Dictionary> loadDictionary() {
  const MecabFunctions* mecab = mecabFunctions();
  if (mecab == nullptr) throw Refusal(NO_MECAB);
  // This output format puts blanks between the words, which is what a TextTokenizer has to
  // deliver.
  mecab_model_t* model = mecab->newModel("-Owakati");
  if (model == nullptr) {
    // There is no object to ask yet, so null asks for the error of the failed creation.
    throw Refusal("ERROR: MeCab cannot load its dictionary for --tokenizer ja-mecab (" +
                  std::string(mecab->lastError(nullptr)) + "); install mecab-ipadic-utf8\n");
  }
  // Takes over the model at once, so that the Refusal below destroys it too.
  auto dictionary = std::make_shared<TokenizerJaMecab::Dictionary>(*mecab, model);
  const mecab_dictionary_info_t* info = mecab->dictionaryInfo(model);
  // Missing information counts as 0 entries, and the message below then says "MeCab's" in place of
  // a file name.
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

// The parameter hides the member and has been moved from, so the tagger must be made from
// this->dictionary, which has to be initialized first.
TokenizerJaMecab::TokenizerJaMecab(std::shared_ptr<const Dictionary> dictionary)
    : dictionary(std::move(dictionary)), tagger(std::make_unique<Tagger>(*this->dictionary)) {}

void TokenizerJaMecab::tokenize(stringView_T text, string_T& out) {
  // The lattice does not take ownership of the sentence, so the bytes sit in a member that must
  // stay unchanged until toString is done.
  line = toUtf8(stripped(text));
  const MecabFunctions& mecab = tagger->mecab;
  mecab.setSentence(tagger->lattice, line.c_str());
  // A failed parse gives an empty text and thus no words. The string from toString belongs to the
  // lattice, and is converted into out before the next call can replace it.
  const char* words =
      mecab.parse(tagger->tagger, tagger->lattice) != 0 ? mecab.toString(tagger->lattice) : "";
  out = adjustType(words);
}

// Names MeCab's version and the entry count, as a change in either can alter how text is split.
std::string TokenizerJaMecab::signatureName() const {
  return "ja-mecab-" + std::string(dictionary->mecab.version()) + "-IPA-" +
         std::to_string(dictionary->entries);
}

#else

// Empty but complete types, so that the smart pointers to them can be destroyed in this build as
// well.
struct TokenizerJaMecab::Dictionary {};
struct TokenizerJaMecab::Tagger {};

TokenizerJaMecab::TokenizerJaMecab() { throw Refusal(NO_MECAB); }

TokenizerJaMecab::TokenizerJaMecab(std::shared_ptr<const Dictionary> dictionary)
    : dictionary(std::move(dictionary)) {}

void TokenizerJaMecab::tokenize(stringView_T text, string_T& out) { out.assign(stripped(text)); }

std::string TokenizerJaMecab::signatureName() const { return "ja-mecab"; }

#endif

// Defaulted here, where Tagger is complete, because a unique_ptr needs the full type to delete it.
TokenizerJaMecab::~TokenizerJaMecab() = default;

// Shares the loaded dictionary, which spares a second load. With MeCab the copy gets its own
// tagger and lattice; since tokenize changes line and the lattice, tokenizers working at the same
// time need a clone each.
std::unique_ptr<TokenizerJaMecab> TokenizerJaMecab::clone() const {
  return std::unique_ptr<TokenizerJaMecab>(new TokenizerJaMecab(dictionary));
}

}  // namespace quorvan
