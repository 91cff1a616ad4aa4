/*
 * Turns words into their stems through libstemmer, whose functions are bound by name at run time.
 * The constructor obtains those functions and creates one stemmer for its language, or throws a
 * Refusal; stem then converts a word to UTF-8, runs that stemmer and decodes the result. Without
 * QUORVAN_HAVE_STEMMER the same members exist, but construction always throws and the language
 * list is empty.
 */
#include "text/snowballStemmer.h"

#include "util/diagnostics.h"
#include "util/support.h"

#ifdef QUORVAN_HAVE_STEMMER
#include <libstemmer.h>

#include "util/sharedLibrary.h"
#endif

namespace quorvan {

namespace {

constexpr const char* NO_STEMMERS =
    "ERROR: METEOR on plain text needs the Snowball stemmers: install libstemmer-dev and "
    "rebuild\n";

}  // namespace

#ifdef QUORVAN_HAVE_STEMMER

namespace {

// libstemmer's functions, bound when a stemmer is first asked for.
struct StemmerFunctions {
  decltype(&sb_stemmer_list) list = nullptr;
  decltype(&sb_stemmer_new) create = nullptr;
  decltype(&sb_stemmer_delete) destroy = nullptr;
  decltype(&sb_stemmer_stem) stem = nullptr;
  decltype(&sb_stemmer_length) length = nullptr;
};

// Null when the library cannot be loaded.
const StemmerFunctions* stemmerFunctions() {
  return boundOnce<StemmerFunctions>(QUORVAN_STEMMER_SONAME, [](const SharedLibrary& library,
                                                                StemmerFunctions& f) {
    return library.bind(f.list, "sb_stemmer_list") && library.bind(f.create, "sb_stemmer_new") &&
           library.bind(f.destroy, "sb_stemmer_delete") &&
           library.bind(f.stem, "sb_stemmer_stem") && library.bind(f.length, "sb_stemmer_length");
  });
}

}  // namespace

struct SnowballStemmer::Library {
  const StemmerFunctions* functions = nullptr;
  sb_stemmer* stemmer = nullptr;
  // Also runs when the constructor throws, as the library member is already built by then: stemmer
  // is null in that case, and functions may be. A non-null stemmer implies that functions is set.
  ~Library() {
    if (stemmer != nullptr) functions->destroy(stemmer);
  }
};

bool SnowballStemmer::available() { return stemmerFunctions() != nullptr; }

std::vector<std::string> SnowballStemmer::languages() {
  std::vector<std::string> names;
  const StemmerFunctions* functions = stemmerFunctions();
  if (functions == nullptr) return names;
  // The array has no count: a null pointer ends it.
  for (const char** name = functions->list(); *name != nullptr; ++name) names.emplace_back(*name);
  return names;
}

SnowballStemmer::SnowballStemmer(const std::string& language)
    : library(std::make_unique<Library>()), name(language) {
  library->functions = stemmerFunctions();
  if (library->functions == nullptr) throw Refusal(NO_STEMMERS);
  library->stemmer = library->functions->create(language.c_str(), "UTF_8");
  if (library->stemmer == nullptr) {
    std::string known;
    for (const std::string& option : languages()) known += (known.empty() ? "" : ", ") + option;
    throw Refusal("ERROR: No Snowball stemmer for the language '" + language +
                  "'; known: " + known + "\n");
  }
}

void SnowballStemmer::stem(stringView_T word, string_T& out) {
  // The buffer is a member so that its memory is reused from word to word; this is why two threads
  // cannot share an instance.
  utf8.clear();
  appendUtf8(utf8, word);
  const sb_symbol* stemmed =
      library->functions->stem(library->stemmer, reinterpret_cast<const sb_symbol*>(utf8.data()),
                               static_cast<int>(utf8.size()));
  // From here on word is still needed as the fallback, so it must not be a view into out.
  out.clear();
  if (stemmed == nullptr) {
    // Out of memory inside libstemmer: the word stays its own stem.
    out.assign(word);
    return;
  }
  // The bytes belong to the stemmer and last until its next call; length reports on the latest
  // stem, so it is read after it.
  const std::string_view bytes(reinterpret_cast<const char*>(stemmed),
                               static_cast<size_t>(library->functions->length(library->stemmer)));
  if (!decodeUtf8(bytes, out)) out.assign(word);
}

#else

struct SnowballStemmer::Library {};

bool SnowballStemmer::available() { return false; }

std::vector<std::string> SnowballStemmer::languages() { return {}; }

SnowballStemmer::SnowballStemmer(const std::string& language) : name(language) {
  throw Refusal(NO_STEMMERS);
}

void SnowballStemmer::stem(stringView_T word, string_T& out) { out.assign(word); }

#endif

// Defined here because unique_ptr needs the complete Library to delete it.
SnowballStemmer::~SnowballStemmer() = default;

}  // namespace quorvan
