#include "mtevalInputParser.h"

#include <algorithm>
#include <iterator>

#include "../support.h"

namespace {

// Walks the joined text of one set; tags other than "</seg>" match in any case.
class SetReader {
 public:
  SetReader(stringView_T text, SentenceTokenizer* sTokenizer)
      : text(text), sTokenizer(sTokenizer) {}

  int read(vectTr& translations) {
    skipSpace();
    if (!at(U"<tstset") && !at(U"<refset")) return 0;
    pos = std::min(text.find(U'>', pos), text.size());
    if (pos < text.size()) ++pos;
    for (;;) {
      skipSpace();
      if (!at(U"<doc")) return at(U"</tstset>") || at(U"</refset>") ? 0 : 1;
      auto translation = std::make_unique<Translation<SimpleWord>>(readSystemName());
      if (!readSegments(*translation)) return 1;
      if (!at(U"</doc>")) return 1;
      translations.push_back(std::move(translation));
      pos += 6;
    }
  }

 private:
  bool at(stringView_T tag) const {
    if (text.size() - pos < tag.size()) return false;
    for (size_t k = 0; k < tag.size(); ++k) {
      if (toLower(text[pos + k]) != tag[k]) return false;
    }
    return true;
  }

  void skipSpace() {
    while (pos < text.size() && isSpace(text[pos])) ++pos;
  }

  // The lower-cased sysid of the document header at pos; moves past the header.
  string_T readSystemName() {
    size_t end = std::min(text.find(U'>', pos), text.size());
    string_T header = toLower(text.substr(pos, end - pos));
    pos = end < text.size() ? end + 1 : end;
    size_t attribute = header.find(U"sysid");
    if (attribute == string_T::npos) return {};
    size_t open = header.find(U'"', attribute);
    if (open == string_T::npos) return {};
    size_t close = header.find(U'"', open + 1);
    return header.substr(open + 1, close == string_T::npos ? close : close - open - 1);
  }

  // False on a segment without its closing tag.
  bool readSegments(Translation<SimpleWord>& translation) {
    for (;;) {
      skipSpace();
      if (!paragraph && !headline && at(U"<hl>")) {
        headline = true;
        pos += 4;
      } else if (headline && at(U"</hl>")) {
        headline = false;
        pos += 5;
      } else if (!paragraph && !headline && at(U"<p>")) {
        paragraph = true;
        pos += 3;
      } else if (paragraph && at(U"</p>")) {
        paragraph = false;
        pos += 4;
      } else if (at(U"<seg")) {
        size_t open = text.find(U'>', pos + 4);
        size_t close = text.find(U"</seg>", pos + 4);
        if (close == stringView_T::npos || open >= close) return false;
        translation.addSentence(sTokenizer->parseSentence(text.substr(open + 1, close - open - 1)));
        pos = close + 6;
      } else {
        return true;
      }
    }
  }

  stringView_T text;
  SentenceTokenizer* sTokenizer;
  size_t pos = 0;
  bool headline = false;
  bool paragraph = false;
};

}  // namespace

int MTevalInputParser::parseTranslation(InputFile& stream, vectTr& translations,
                                        SentenceTokenizer* sTokenizer) {
  stringView_T file = stream.text();
  string_T text;  // the lines joined without separator
  text.reserve(file.size());
  std::copy_if(file.begin(), file.end(), std::back_inserter(text),
               [](char_T c) { return c != U'\n'; });
  if (text.empty()) return 2;
  return SetReader(text, sTokenizer).read(translations);
}

int MTevalInputParser::parseTranslation(const std::string&, CollectedTranslations&, int) {
  return -1;
}
