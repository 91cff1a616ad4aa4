#include "input/mtevalInputParser.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "util/support.h"

namespace quorvan {

namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

// Walks the joined bytes of one set, valid UTF-8; tags other than "</seg>" match in any
// case. Every tag is ASCII, so no tag can match inside a multibyte character, and a
// segment's text starts and ends on a character's edge.
class SetReader {
 public:
  SetReader(std::string_view text, SentenceTokenizer* sTokenizer, bool joinDocs)
      : text(text), sTokenizer(sTokenizer), joinDocs(joinDocs) {}

  int read(vectTr& translations, InputFile& stream) {
    const int result = readSet(translations);
    for (const auto& [system, documents] : documentsPerSystem) {
      if (documents < 2) continue;
      stream.warnings() += "WARNING: '" + stream.getName() + "' has several documents of system '" +
                           toUtf8(system) + "'; each is read as a translation of its own " +
                           "(--join-docs joins them)\n";
    }
    return result;
  }

 private:
  int readSet(vectTr& translations) {
    skipSpace();
    if (!at("<tstset") && !at("<refset")) return 0;
    pos = std::min(text.find('>', pos), text.size());
    if (pos < text.size()) ++pos;
    for (;;) {
      skipSpace();
      if (!at("<doc")) return at("</tstset>") || at("</refset>") ? 0 : 1;
      string_T docId;
      auto translation = std::make_unique<Translation<SimpleWord>>(readHeader(docId));
      if (!readSegments(*translation)) return 1;
      if (!at("</doc>")) return 1;
      addDocument(translations, std::move(translation), std::move(docId));
      pos += 6;
    }
  }

  // A document is a translation of its own, or with --join-docs a part of its system's.
  void addDocument(vectTr& translations, std::unique_ptr<Translation<SimpleWord>> document,
                   string_T docId) {
    if (!joinDocs) {
      auto counted =
          std::find_if(documentsPerSystem.begin(), documentsPerSystem.end(),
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
    system.append(std::move(*document));
  }

  bool at(std::string_view tag) const {
    if (text.size() - pos < tag.size()) return false;
    for (size_t k = 0; k < tag.size(); ++k) {
      if (lowerAscii(text[pos + k]) != tag[k]) return false;
    }
    return true;
  }

  void skipSpace() {
    while (pos < text.size() && isSpace(static_cast<unsigned char>(text[pos]))) ++pos;
  }

  // The lower-cased sysid of the document header at pos, and its docid as written;
  // moves past the header.
  string_T readHeader(string_T& docId) {
    size_t end = std::min(text.find('>', pos), text.size());
    const std::string_view written = text.substr(pos, end - pos);
    std::string header(written);
    for (char& c : header) c = lowerAscii(c);
    pos = end < text.size() ? end + 1 : end;
    docId = nameFromBytes(attribute(written, header, "docid"));
    return nameFromBytes(attribute(header, header, "sysid"));
  }

  // The quoted value after name in the lower-cased header, taken from source (the header
  // as written or lower-cased; folding A-Z keeps every position).
  static std::string_view attribute(std::string_view source, std::string_view header,
                                    std::string_view name) {
    size_t start = header.find(name);
    if (start == std::string_view::npos) return {};
    size_t open = header.find('"', start);
    if (open == std::string_view::npos) return {};
    size_t close = header.find('"', open + 1);
    return source.substr(open + 1, close == std::string_view::npos ? close : close - open - 1);
  }

  // False on a segment without its closing tag.
  bool readSegments(Translation<SimpleWord>& translation) {
    for (;;) {
      skipSpace();
      if (!paragraph && !headline && at("<hl>")) {
        headline = true;
        pos += 4;
      } else if (headline && at("</hl>")) {
        headline = false;
        pos += 5;
      } else if (!paragraph && !headline && at("<p>")) {
        paragraph = true;
        pos += 3;
      } else if (paragraph && at("</p>")) {
        paragraph = false;
        pos += 4;
      } else if (at("<seg")) {
        size_t open = text.find('>', pos + 4);
        size_t close = text.find("</seg>", pos + 4);
        if (close == std::string_view::npos || open >= close) return false;
        segment.clear();
        decodeUtf8(text.substr(open + 1, close - open - 1), segment);
        sTokenizer->parseSentence(segment, translation);
        pos = close + 6;
      } else {
        return true;
      }
    }
  }

  std::string_view text;
  SentenceTokenizer* sTokenizer;
  bool joinDocs;
  string_T segment;  // the current segment, decoded
  // Without --join-docs: how many documents each sysid of the set has, in first order.
  std::vector<std::pair<string_T, int>> documentsPerSystem;
  size_t pos = 0;
  bool headline = false;
  bool paragraph = false;
};

}  // namespace

ReadOutcome MTevalInputParser::read(const FileToRead& file, CollectedTranslations& translations) {
  // The lines joined without separator, in the place of the bytes as read.
  std::string text = file.stream->takeBytes();
  requireUtf8(text);
  text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
  if (text.empty()) return ReadOutcome::EMPTY;
  return SetReader(text, file.tokenizer, context.joinDocs).read(translations.plain, *file.stream) ==
                 0
             ? ReadOutcome::READ
             : ReadOutcome::BAD_SYNTAX;
}

}  // namespace quorvan
