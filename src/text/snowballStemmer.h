#pragma once

#include <memory>
#include <string>
#include <vector>

#include "util/typedef.h"

namespace quorvan {

// A Snowball stemmer of one language (libstemmer), for METEOR's lemmas on plain text. One
// instance serves one thread at a time.
class SnowballStemmer {
 public:
  // Throws a Refusal for a language libstemmer does not know, or, in a build without
  // libstemmer, for any language, naming the package to install.
  explicit SnowballStemmer(const std::string& language);
  ~SnowballStemmer();
  SnowballStemmer(const SnowballStemmer&) = delete;
  SnowballStemmer& operator=(const SnowballStemmer&) = delete;

  // The stem of word, written to out.
  void stem(stringView_T word, string_T& out);
  const std::string& language() const { return name; }

  // Whether this build has the stemmers.
  static bool available();
  // The languages the stemmers know, as libstemmer names them (english, german, ...).
  static std::vector<std::string> languages();

 private:
  struct Library;
  std::unique_ptr<Library> library;
  std::string name;
  std::string utf8;
};

}  // namespace quorvan
