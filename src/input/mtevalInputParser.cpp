#include "input/mtevalInputParser.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/support.h"

namespace quorvan {

namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

// The most bytes of a sequence that lead begins: a sequence cut shorter than this by a block's
// end may still be valid.
size_t sequenceLength(unsigned char lead) {
  return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// The lines of a file joined without their line feeds, read a block at a time: bytes
// before the reader's place go once a block has been read past them, so that the file is
// never held whole. The bytes are checked to be UTF-8 on the way in; the text ends before
// the first invalid sequence, which finish() reports once every byte has been read, as
// the check of the whole file would (a failure to read wins).
class JoinedText {
 public:
  static constexpr size_t npos = std::string_view::npos;

  explicit JoinedText(InputFile& stream) : stream(stream) {}

  // Whether the text has a byte at p, reading on as far as needed.
  bool has(size_t p) {
    while (p >= end()) {
      if (!readMore()) return false;
    }
    return true;
  }
  char operator[](size_t p) const { return window[p - base]; }
  // The first needle at or after from; npos when the rest of the text has none.
  size_t find(std::string_view needle, size_t from) {
    size_t searchFrom = from;
    for (;;) {
      if (searchFrom < end()) {
        const size_t found = std::string_view(window).find(needle, searchFrom - base);
        if (found != npos) return base + found;
      }
      // A needle may begin in the last bytes searched.
      searchFrom = std::max(from, end() - std::min(end(), needle.size() - 1));
      if (!readMore()) return npos;
    }
  }
  // The size of the whole text; after find() has come back with npos, nothing is read.
  size_t size() {
    while (readMore()) {
    }
    return end();
  }
  // Valid until more is read.
  std::string_view view(size_t from, size_t length) const {
    return std::string_view(window).substr(from - base, length);
  }
  // The text before p is not asked for again.
  void release(size_t p) { kept = p; }
  // Reads and checks the rest of the file; throws InputReadError when it cannot be read or
  // holds an invalid sequence.
  void finish() {
    release(npos);
    while (readMore()) {
    }
    // The bytes after an invalid sequence are read too, for a failure to read them.
    while (stream.takeBlock(block)) {
    }
    if (!invalidDetail.empty()) throw InputReadError(invalidDetail);
  }

 private:
  size_t end() const { return base + window.size(); }

  // False at the end of the text: the end of the file, or an invalid sequence.
  bool readMore() {
    if (!invalidDetail.empty()) return false;
    if (!stream.takeBlock(block)) {
      // A sequence cut short by the end of the file.
      if (!carry.empty()) invalidAt(0, carry);
      carry.clear();
      return false;
    }
    if (kept > base && kept - base >= window.size() / 2) {
      const size_t dropped = std::min(kept - base, window.size());
      window.erase(0, dropped);
      base += dropped;
    }
    if (!carry.empty()) {
      block.insert(0, carry);
      carry.clear();
    }
    const size_t valid = validPrefix(block);
    if (invalidDetail.empty() && valid < block.size()) carry.assign(block, valid);
    append(std::string_view(block).substr(0, valid));
    return true;
  }

  // How many of the bytes are whole valid sequences. At an invalid sequence its place is
  // kept; a sequence that runs past the bytes waits for the next block.
  size_t validPrefix(std::string_view bytes) {
    size_t offset = 0;
    while (offset < bytes.size()) {
      if (static_cast<unsigned char>(bytes[offset]) < 0x80) {
        ++offset;
        continue;
      }
      // A run of bytes beyond ASCII: no sequence spans an ASCII byte.
      size_t runEnd = offset;
      while (runEnd < bytes.size() && static_cast<unsigned char>(bytes[runEnd]) >= 0x80) ++runEnd;
      const size_t invalid = offset + firstInvalidUtf8(bytes.substr(offset, runEnd - offset));
      if (invalid == runEnd) {
        offset = runEnd;
        continue;
      }
      if (runEnd == bytes.size() &&
          invalid + sequenceLength(static_cast<unsigned char>(bytes[invalid])) > bytes.size()) {
        return invalid;
      }
      invalidAt(invalid, bytes);
      return invalid;
    }
    return offset;
  }

  // Lines and bytes count from 1 in the whole file, as for plain text.
  void invalidAt(size_t offset, std::string_view bytes) {
    const std::string_view before = bytes.substr(0, offset);
    const size_t feed = before.rfind('\n');
    const size_t line = lines + 1 + std::count(before.begin(), before.end(), '\n');
    const size_t byte = feed == npos ? readBytes - lineStart + offset + 1 : offset - feed;
    invalidDetail = InputFile::invalidDetail(line, byte);
  }

  // Appends valid bytes without their line feeds, counting lines for invalidAt.
  void append(std::string_view bytes) {
    for (size_t start = 0; start < bytes.size();) {
      const size_t feed = std::min(bytes.find('\n', start), bytes.size());
      window.append(bytes.substr(start, feed - start));
      if (feed < bytes.size()) {
        ++lines;
        lineStart = readBytes + feed + 1;
      }
      start = feed + 1;
    }
    readBytes += bytes.size();
  }

  InputFile& stream;
  std::string window;  // the text from base on
  size_t base = 0;
  size_t kept = 0;  // the text from here on may still be asked for
  std::string block;
  std::string carry;     // the start of a sequence that the last block cut
  size_t readBytes = 0;  // the file's bytes appended so far
  size_t lines = 0;      // the line feeds among them
  size_t lineStart = 0;  // where the line after the last of them starts in the file
  std::string invalidDetail;
};

// Walks the joined text of one set, valid UTF-8; tags other than "</seg>" match in any
// case. Every tag is ASCII, so no tag can match inside a multibyte character, and a
// segment's text starts and ends on a character's edge.
class SetReader {
 public:
  SetReader(JoinedText& text, SentenceTokenizer* sTokenizer, bool joinDocs)
      : text(text), sTokenizer(sTokenizer), joinDocs(joinDocs) {}

  int read(vectTr& translations, InputFile& stream) {
    const int result = readSet(translations);
    text.finish();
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
    const size_t close = text.find(">", pos);
    pos = close == JoinedText::npos ? text.size() : close + 1;
    for (;;) {
      skipSpace();
      if (!at("<doc")) return at("</tstset>") || at("</refset>") ? 0 : 1;
      std::string docId;
      string_T sysName = readHeader(docId);
      const bool read = joinDocs
                            ? readJoinedDocument(translations, std::move(sysName), std::move(docId))
                            : readDocument(translations, std::move(sysName));
      if (!read) return 1;
      pos += 6;
    }
  }

  // Without --join-docs a document is a translation of its own; false when it is unfinished.
  bool readDocument(vectTr& translations, string_T sysName) {
    auto document = std::make_unique<Translation<SimpleWord>>(std::move(sysName));
    if (!readSegments(*document) || !at("</doc>")) return false;
    auto counted =
        std::find_if(documentsPerSystem.begin(), documentsPerSystem.end(),
                     [&](const auto& entry) { return entry.first == document->sysName; });
    if (counted == documentsPerSystem.end()) {
      documentsPerSystem.emplace_back(document->sysName, 1);
    } else {
      ++counted->second;
    }
    translations.push_back(std::move(document));
    return true;
  }

  // With --join-docs a document is read straight into its system's translation, without a
  // translation of its own to copy; an unfinished one is taken out again.
  bool readJoinedDocument(vectTr& translations, string_T sysName, std::string docId) {
    auto joined = std::find_if(translations.begin(), translations.end(),
                               [&](const auto& tr) { return tr->sysName == sysName; });
    const bool firstOfSystem = joined == translations.end();
    if (firstOfSystem) {
      translations.push_back(std::make_unique<Translation<SimpleWord>>(std::move(sysName)));
      joined = std::prev(translations.end());
    }
    Translation<SimpleWord>& system = **joined;
    const size_t first = system.sentences.size();
    if (readSegments(system) && at("</doc>")) {
      system.documents.push_back({std::move(docId), first, system.sentences.size() - first});
      return true;
    }
    if (firstOfSystem) {
      translations.pop_back();
    } else {
      system.dropSentencesFrom(first);
    }
    return false;
  }

  bool at(std::string_view tag) {
    for (size_t k = 0; k < tag.size(); ++k) {
      if (!text.has(pos + k) || lowerAscii(text[pos + k]) != tag[k]) return false;
    }
    return true;
  }

  // Nothing before the next tag is looked at again.
  void skipSpace() {
    text.release(pos);
    while (text.has(pos) && isSpace(static_cast<unsigned char>(text[pos]))) ++pos;
  }

  // The lower-cased sysid of the document header at pos, and its docid as written;
  // moves past the header.
  string_T readHeader(std::string& docId) {
    const size_t close = text.find(">", pos);
    const size_t end = close == JoinedText::npos ? text.size() : close;
    const std::string_view written = text.view(pos, end - pos);
    std::string header(written);
    for (char& c : header) c = lowerAscii(c);
    pos = close == JoinedText::npos ? end : end + 1;
    docId = toUtf8(nameFromBytes(attribute(written, header, "docid")));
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
        const size_t open = text.find(">", pos + 4);
        const size_t close = text.find("</seg>", pos + 4);
        if (close == JoinedText::npos || open >= close) return false;
        segment.clear();
        decodeUtf8(text.view(open + 1, close - open - 1), segment);
        sTokenizer->parseSentence(segment, translation);
        pos = close + 6;
      } else {
        return true;
      }
    }
  }

  JoinedText& text;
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
  JoinedText text(*file.stream);
  if (!text.has(0)) {
    text.finish();
    return ReadOutcome::EMPTY;
  }
  return SetReader(text, file.tokenizer, context.joinDocs).read(translations.plain, *file.stream) ==
                 0
             ? ReadOutcome::READ
             : ReadOutcome::BAD_SYNTAX;
}

}  // namespace quorvan
