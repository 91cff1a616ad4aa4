#include "text/snowballStemmer.h"

#include "util/diagnostics.h"
#include "util/support.h"

#ifdef QUORVAN_HAVE_STEMMER
#include <libstemmer.h>
#endif

namespace quorvan {

#ifdef QUORVAN_HAVE_STEMMER

struct SnowballStemmer::Library {
  sb_stemmer* stemmer = nullptr;
  ~Library() { sb_stemmer_delete(stemmer); }
};

bool SnowballStemmer::available() { return true; }

std::vector<std::string> SnowballStemmer::languages() {
  std::vector<std::string> names;
  for (const char** name = sb_stemmer_list(); *name != nullptr; ++name) names.emplace_back(*name);
  return names;
}

SnowballStemmer::SnowballStemmer(const std::string& language)
    : library(std::make_unique<Library>()), name(language) {
  library->stemmer = sb_stemmer_new(language.c_str(), "UTF_8");
  if (library->stemmer == nullptr) {
    std::string known;
    for (const std::string& option : languages()) known += (known.empty() ? "" : ", ") + option;
    throw Refusal("ERROR: No Snowball stemmer for the language '" + language +
                  "'; known: " + known + "\n");
  }
}

void SnowballStemmer::stem(stringView_T word, string_T& out) {
  utf8.clear();
  appendUtf8(utf8, word);
  const sb_symbol* stemmed =
      sb_stemmer_stem(library->stemmer, reinterpret_cast<const sb_symbol*>(utf8.data()),
                      static_cast<int>(utf8.size()));
  out.clear();
  if (stemmed == nullptr) {
    // Out of memory inside libstemmer: the word stays its own stem.
    out.assign(word);
    return;
  }
  const std::string_view bytes(reinterpret_cast<const char*>(stemmed),
                               static_cast<size_t>(sb_stemmer_length(library->stemmer)));
  if (!decodeUtf8(bytes, out)) out.assign(word);
}

#else

struct SnowballStemmer::Library {};

bool SnowballStemmer::available() { return false; }

std::vector<std::string> SnowballStemmer::languages() { return {}; }

SnowballStemmer::SnowballStemmer(const std::string& language) : name(language) {
  throw Refusal(
      "ERROR: METEOR on plain text needs the Snowball stemmers: install libstemmer-dev and "
      "rebuild\n");
}

void SnowballStemmer::stem(stringView_T word, string_T& out) { out.assign(word); }

#endif

SnowballStemmer::~SnowballStemmer() = default;

}  // namespace quorvan
