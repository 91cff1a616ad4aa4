#include "mtevalInputParser.h"

#include <algorithm>
#include <iostream>
#include <iterator>
#include <utility>
#include <vector>

#include "../support.h"

namespace {

// Walks the joined text of one set; tags other than "</seg>" match in any case.
class SetReader {
 public:
  SetReader(stringView_T text, SentenceTokenizer* sTokenizer, bool joinDocs)
      : text(text), sTokenizer(sTokenizer), joinDocs(joinDocs) {}

  int read(vectTr& translations, const std::string& fileName) {
    const int result = readSet(translations);
    for (const auto& [system, documents] : documentsPerSystem) {
      if (documents < 2) continue;
      std::cerr << "WARNING: '" << fileName << "' has several documents of system '"
                << toUtf8(system) << "'; each is read as a translation of its own "
                << "(--join-docs joins them)\n";
    }
    return result;
  }

 private:
  int readSet(vectTr& translations) {
    skipSpace();
    if (!at(U"<tstset") && !at(U"<refset")) return 0;
    pos = std::min(text.find(U'>', pos), text.size());
    if (pos < text.size()) ++pos;
    for (;;) {
      skipSpace();
      if (!at(U"<doc")) return at(U"</tstset>") || at(U"</refset>") ? 0 : 1;
      string_T docId;
      auto translation = std::make_unique<Translation<SimpleWord>>(readHeader(docId));
      if (!readSegments(*translation)) return 1;
      if (!at(U"</doc>")) return 1;
      addDocument(translations, std::move(translation), std::move(docId));
      pos += 6;
    }
  }

  // A document is a translation of its own, or with --join-docs a part of its system's.
  void addDocument(vectTr& translations, std::unique_ptr<Translation<SimpleWord>> document,
                   string_T docId) {
    if (!joinDocs) {
      auto counted = std::find_if(documentsPerSystem.begin(), documentsPerSystem.end(),
                                  [&](const auto& entry) { return entry.first == document->sysName; });
      if (counted == documentsPerSystem.end()) {
        documentsPerSystem.emplace_back(document->sysName, 1);
      } else {
        ++counted->second;
      }
      translations.push_back(std::move(document));
      return;
    }
    auto joined = std::find_if(translations.begin(), translations.end(),
                               [&](const auto& tr) { return tr->sysName == document->sysName; });
    if (joined == translations.end()) {
      document->documents.push_back({std::move(docId), 0, document->sentences.size()});
      translations.push_back(std::move(document));
      return;
    }
    Translation<SimpleWord>& system = **joined;
    system.documents.push_back(
        {std::move(docId), system.sentences.size(), document->sentences.size()});
    for (auto& sentence : document->sentences) system.addSentence(std::move(sentence));
  }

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

  // The lower-cased sysid of the document header at pos, and its docid as written;
  // moves past the header.
  string_T readHeader(string_T& docId) {
    size_t end = std::min(text.find(U'>', pos), text.size());
    const stringView_T written = text.substr(pos, end - pos);
    string_T header = toLower(written);
    pos = end < text.size() ? end + 1 : end;
    docId = string_T(attribute(written, header, U"docid"));
    return string_T(attribute(header, header, U"sysid"));
  }

  // The quoted value after name in the lower-cased header, taken from source (the header
  // as written or lower-cased; folding A-Z keeps every position).
  static stringView_T attribute(stringView_T source, stringView_T header, stringView_T name) {
    size_t start = header.find(name);
    if (start == stringView_T::npos) return {};
    size_t open = header.find(U'"', start);
    if (open == stringView_T::npos) return {};
    size_t close = header.find(U'"', open + 1);
    return source.substr(open + 1, close == stringView_T::npos ? close : close - open - 1);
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
  bool joinDocs;
  // Without --join-docs: how many documents each sysid of the set has, in first order.
  std::vector<std::pair<string_T, int>> documentsPerSystem;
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
  return SetReader(text, sTokenizer, context.joinDocs).read(translations, stream.getName());
}

int MTevalInputParser::parseTranslation(const std::string&, CollectedTranslations&, int) {
  return -1;
}
