/*
 * Turns tree-layer files into translations: an outside converter writes one layer of a file as
 * tokens, and one pass over them builds each kind of translation that the metrics want. A read
 * either takes a result that convertAhead had prepared on a background thread or converts the file
 * on the spot. Both ways judge the converter's end and then pick the record format by level.
 * Messages of background work are held until the file is read, so they come out in reading order.
 * Sentences of the two deeper layers are gathered by position before they go out.
 */
#include "input/ldrInputParser.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "util/diagnostics.h"
#include "util/support.h"

namespace quorvan {

#ifndef QUORVAN_SOURCE_TREE
#define QUORVAN_SOURCE_TREE ""
#endif

namespace {

constexpr stringView_T END_OF_FILE = U"###EOF###";
constexpr stringView_T END_OF_SENTENCE = U"#####";
constexpr stringView_T END_OF_NODE = U"###EOL###";
constexpr stringView_T SON_SEPARATOR = U"|#|";

enum Level { MORPHOLOGICAL = 0, ANALYTICAL = 1, TECTOGRAMMATICAL = 2 };

const char* const CUT_SHORT = "a record is cut short";
const char* const NO_END_OF_FILE = "no ###EOF### after the last record";
const char* const NO_END_OF_NODE = "a node record has no ###EOL###";

// A converted file that cannot be read; the detail says what is wrong with it.
class ConvertedFileError : public InputReadError {
 public:
  using InputReadError::InputReadError;
};

// A token as a message shows it: its first 40 characters.
std::string shown(stringView_T token) {
  constexpr size_t SHOWN = 40;
  // The cut is made on characters, before the conversion to UTF-8, so no multibyte sequence is
  // split.
  return token.size() <= SHOWN ? toUtf8(token) : toUtf8(token.substr(0, SHOWN)) + "...";
}

// White-space separated tokens, read as a formatted stream reads them: a token that
// runs to the end of the text marks the end as reached.
class TokenReader {
 public:
  explicit TokenReader(stringView_T text) : text(text) {}

  bool endReached() const { return ended; }

  // False when only white space is left.
  bool tryNext(stringView_T& token) {
    while (pos < text.size() && isSpace(text[pos])) ++pos;
    size_t start = pos;
    while (pos < text.size() && !isSpace(text[pos])) ++pos;
    // Set together with a token too: in "a b" reading b sets it, while in "a b " it stays false
    // until the next call finds nothing.
    ended = pos == text.size();
    token = text.substr(start, pos - start);
    return !token.empty();
  }

  // `missing` says what is wrong when no token is left.
  stringView_T next(const char* missing = CUT_SHORT) {
    stringView_T token;
    if (!tryNext(token)) throw ConvertedFileError(missing);
    return token;
  }

  // A token that is a whole decimal integer of 32 bits; `field` names it in a message.
  int nextNumber(const char* field) {
    stringView_T token = next();
    auto refuse = [&] {
      return ConvertedFileError(std::string(field) + " '" + shown(token) +
                                "' is not a 32-bit integer");
    };
    bool negative = token[0] == U'-';
    size_t i = (negative || token[0] == U'+') ? 1 : 0;
    if (i == token.size()) throw refuse();
    // The magnitude may reach 2147483648 after a minus sign and 2147483647 otherwise.
    long long limit = static_cast<long long>(std::numeric_limits<int>::max()) + (negative ? 1 : 0);
    long long value = 0;
    for (; i < token.size(); ++i) {
      if (token[i] < U'0' || token[i] > U'9') throw refuse();
      value = value * 10 + (token[i] - U'0');
      // Testing after each digit keeps value at most 2147483648 before the next step, so the next
      // result is at most 21474836489 and cannot overflow long long.
      if (value > limit) throw refuse();
    }
    // Negated while still long long, since 2147483648 does not fit an int.
    return static_cast<int>(negative ? -value : value);
  }

 private:
  stringView_T text;
  size_t pos = 0;
  bool ended = false;
};

// One kind of translation of a file, built only when the selected metrics need it.
template <class W>
class Document {
 public:
  Document(bool wanted, const string_T& name) {
    if (wanted) translation = std::make_unique<Translation<W>>(name);
  }

  // A null translation is what marks an unwanted kind; store() moves it away, so this turns false
  // afterwards too.
  bool wanted() const { return translation != nullptr; }
  void add(W word) { translation->addWord(word); }

  void finishSentence() {
    if (wanted()) translation->finishSentence();
  }

  // Appends the translation to the list of its kind.
  void store(std::vector<std::unique_ptr<Translation<W>>>& list) {
    if (wanted()) list.push_back(std::move(translation));
  }

 private:
  std::unique_ptr<Translation<W>> translation;
};

// Reads the records of one converted file into the kinds of translation asked for.
class ConvertedFileReader {
 public:
  // Word records go to `records` rather than the context's, so that files can be read on
  // several threads.
  ConvertedFileReader(const ReadContext& context, WordRecords& records, stringView_T text,
                      const string_T& name, bool tree)
      : plain(context.storeTransl & PLAIN_WORDS, name),
        meteor(context.storeTransl & METEOR_WORDS, name),
        nodes(tree && (context.storeTransl & LEMETRIC_WORDS), name),
        context(context),
        records(records),
        ws(&context.words),
        tokens(text) {}

  void readMorphological();
  void readAnalytical();
  void readTectogrammatical();

  Document<SimpleWord> plain;
  Document<MeteorWord*> meteor;
  Document<LEMetricWord*> nodes;

 private:
  struct AnalyticalWord {
    SimpleWord form;
    SimpleWord lemma;
  };
  struct TreeNode {
    SimpleWord tLemma;
    LEMetricWord* node;  // null unless tree-node translations are built
  };

  // Folded unless the run is case-sensitive.
  SimpleWord folded(stringView_T text) {
    return context.caseSensitive ? ws->addWord(text) : lowered(text);
  }
  SimpleWord lowered(stringView_T text) {
    buffer.assign(text);
    for (char_T& c : buffer) c = toLower(c);
    return ws->addWord(buffer);
  }

  // Every kind is told of each sentence end, so that the kinds stay in step sentence by sentence.
  void finishSentence() {
    plain.finishSentence();
    meteor.finishSentence();
    nodes.finishSentence();
  }

  // Positions 1 to n of a sentence of n records; a missing position is a placeholder.
  template <class Entry, class Emit>
  void finishPositioned(std::map<int, Entry>& records, Emit emit) {
    // The count is of distinct positions: records at 1, 2 and 4 give n = 3 and put out word 1,
    // word 2 and a placeholder.
    int n = static_cast<int>(records.size());
    for (int k = 1; k <= n; ++k) {
      auto found = records.find(k);
      emit(found == records.end() ? nullptr : &found->second);
    }
    // emit gets pointers into the map, so it is emptied only after the last of them.
    records.clear();
    finishSentence();
  }

  void finishAnalytical();
  void finishTectogrammatical();

  const ReadContext& context;
  WordRecords& records;
  WordStorage* ws;
  TokenReader tokens;
  string_T buffer;
  std::map<int, AnalyticalWord> wordPosMap;
  std::map<int, TreeNode> nodePosMap;
  std::vector<LEMetricWord*> sons;
};

// Records are pairs of word and lemma in sentence order, so words are added as they are read, with
// no gathering by position.
void ConvertedFileReader::readMorphological() {
  while (!tokens.endReached()) {
    stringView_T word = tokens.next(NO_END_OF_FILE);
    if (tokens.endReached() || word == END_OF_FILE) break;
    if (word == END_OF_SENTENCE) {
      finishSentence();
      continue;
    }
    SimpleWord lemma = lowered(tokens.next());
    if (plain.wanted()) plain.add(context.caseSensitive ? ws->addWord(word) : lemma);
    if (meteor.wanted()) meteor.add(records.meteorWord(folded(word), lemma));
  }
  finishSentence();
}

// A record is form, lemma, position and one more token; the sentence is put out at its marker, at
// the end marker or where the text ends.
void ConvertedFileReader::readAnalytical() {
  while (!tokens.endReached()) {
    stringView_T word = tokens.next(NO_END_OF_FILE);
    if (word == END_OF_FILE) break;
    if (word == END_OF_SENTENCE) {
      finishAnalytical();
      continue;
    }
    SimpleWord form = folded(word);
    SimpleWord lemma = lowered(tokens.next());
    int position = tokens.nextNumber("position");
    // The fourth token is unused but has to be consumed, or it would be taken for the next
    // record's word.
    tokens.next();
    // The first record of a position wins; a repeated one is dropped and does not raise the
    // sentence's count.
    wordPosMap.try_emplace(position, AnalyticalWord{form, lemma});
  }
  finishAnalytical();
}

void ConvertedFileReader::finishAnalytical() {
  finishPositioned(wordPosMap, [this](const AnalyticalWord* word) {
    // Plain words of this layer are lemmas, which are lower-cased even in a case-sensitive run.
    if (plain.wanted()) plain.add(word ? word->lemma : context.placeholders.word);
    if (meteor.wanted()) {
      meteor.add(word ? records.meteorWord(word->form, word->lemma)
                      : context.placeholders.meteorWord);
    }
  });
}

// A record is the t-lemma, its position, four fields and a list of son entries closed by the node
// marker.
void ConvertedFileReader::readTectogrammatical() {
  stringView_T first;
  // Here the text may end in white space without the end marker, where the other two layers'
  // readings throw.
  while (!tokens.endReached() && tokens.tryNext(first)) {
    if (first == END_OF_FILE) break;
    if (first == END_OF_SENTENCE) {
      finishTectogrammatical();
      continue;
    }
    SimpleWord tLemma = folded(first);
    int deepord = tokens.nextNumber("deepord");
    // The node's other fields are interned only for the tree-node metrics.
    SimpleWord fields[4] = {};
    // The tokens are read in either case, so that the sons are looked for at the right place.
    for (SimpleWord& field : fields) {
      stringView_T token = tokens.next();
      if (nodes.wanted()) field = ws->addWord(token);
    }
    // The node stays null until the sons that follow have been read; a repeated position leaves
    // the first entry as it is.
    auto [entry, inserted] = nodePosMap.try_emplace(deepord, TreeNode{tLemma, nullptr});
    bool build = inserted && nodes.wanted();
    sons.clear();
    // The sons of a node that is not built are still read through, as the next record begins after
    // the marker.
    for (stringView_T son = tokens.next(NO_END_OF_NODE); son != END_OF_NODE;
         son = tokens.next(NO_END_OF_NODE)) {
      if (build) sons.push_back(LDRInputParser::parseSon(context.words, records, son));
    }
    if (build) {
      entry->second.node = records.node(tLemma, fields[0], fields[1], fields[2], fields[3], sons);
    }
  }
  finishTectogrammatical();
}

void ConvertedFileReader::finishTectogrammatical() {
  finishPositioned(nodePosMap, [this](const TreeNode* node) {
    if (plain.wanted()) plain.add(node ? node->tLemma : context.placeholders.word);
    if (meteor.wanted()) {
      meteor.add(node ? records.meteorWord(node->tLemma, node->tLemma)
                      : context.placeholders.meteorWord);
    }
    // A found entry has its node by now: its first record built one whenever this kind is wanted.
    if (nodes.wanted()) nodes.add(node ? node->node : context.placeholders.node);
  });
}

template <class List>
void appendAll(List& target, List& source) {
  for (auto& translation : source) target.push_back(std::move(translation));
  source.clear();
}

// The mark may stand anywhere in the path, so "a.ldr.gz" matches as well as "a.ldr".
bool isTreeLayerFile(const std::string& name) { return name.find(".ldr") != std::string::npos; }

// The line after a message that names the file it is about.
std::string inFile(const std::string& file) { return "  in file '" + file + "'"; }

std::string describe(const ConverterEnd& end) {
  switch (end.kind) {
    case ConverterEnd::Kind::EXITED: return "exit status " + std::to_string(end.value);
    case ConverterEnd::Kind::KILLED: return "killed by signal " + std::to_string(end.value);
    case ConverterEnd::Kind::NOT_STARTED:
      return std::string("could not be started (") + std::strerror(end.value) + ")";
    case ConverterEnd::Kind::LOST: break;
  }
  return "its exit status could not be read";
}

}  // namespace

LDRInputParser::LDRInputParser(const ReadContext& context, std::string level,
                               std::ostream& messages)
    : InputParser(context), LDRLayer(std::move(level)), messages(messages) {
  // Has to come before back(), which needs a non-empty string; the default ends in A and so means
  // the analytical level.
  if (LDRLayer.empty()) LDRLayer = "TCzechA";
  switch (LDRLayer.back()) {
    case 'M': idLevel = MORPHOLOGICAL; break;
    case 'A': idLevel = ANALYTICAL; break;
    case 'T': idLevel = TECTOGRAMMATICAL; break;
    // Not refused here: extract reports the unsupported level for each file it is given.
    default: idLevel = -1;
  }
}

LDRInputParser::~LDRInputParser() = default;

// A tree-layer file converted and read on a background thread: what it printed, its result
// and its translations wait for its turn. Word records are not shared between threads, so
// it has its own, which live as long as the reader.
struct LDRInputParser::ReadAhead {
  WordRecords records;
  std::string messages;
  ReadOutcome code = ReadOutcome::READ;
  CollectedTranslations translations;
  // A path listed twice has two entries, and the flag sends the second read to the second of them.
  bool taken = false;
};

void LDRInputParser::convertAhead(const std::vector<std::string>& files, unsigned threads) {
  if (ahead) return;
  std::vector<std::string> treeFiles;
  std::copy_if(files.begin(), files.end(), std::back_inserter(treeFiles), isTreeLayerFile);
  if (treeFiles.empty()) return;
  // Looked up on the calling thread before any job starts, since converter() caches its answer
  // without a lock.
  if (converter().empty()) throw Refusal("ERROR: converter not found; set LDR_ROOT\n");
  // Every slot exists before the threads start, so the vector never grows while they fill it; slot
  // k belongs to file k.
  for (size_t k = 0; k < treeFiles.size(); ++k) readAhead.push_back(std::make_unique<ReadAhead>());
  // Read as a candidate: a reference gives the same translations.
  ahead = std::make_unique<ConversionsAhead>(
      converter(), LDRLayer, std::move(treeFiles), threads,
      [this](size_t k, Conversion& conversion) {
        ReadAhead& file = *readAhead[k];
        std::ostringstream printed;
        conversion.replayMessages(printed);
        file.code =
            readConverted(conversion, file.records, file.translations, Side::CANDIDATE, printed);
        file.messages = printed.str();
      });
}

const std::string& LDRInputParser::converter() {
  // An empty path is cached as well: no value means not looked up yet, an empty one that there is
  // none.
  if (!converterPath) {
    converterPath = findConverter(std::getenv("LDR_ROOT"), programDirectory(), QUORVAN_SOURCE_TREE);
  }
  return *converterPath;
}

LDRInputParser::ReadAhead* LDRInputParser::takeReadAhead(const std::string& fileName, Side side) {
  // Files are read ahead as candidates; any other side than these two has to go through extract
  // itself to get its error.
  if (!ahead || (side != Side::CANDIDATE && side != Side::REFERENCE)) return nullptr;
  const std::vector<std::string>& files = ahead->files();
  for (size_t k = 0; k < files.size(); ++k) {
    if (files[k] != fileName || readAhead[k]->taken) continue;
    // The results in the slot may be looked at only after this wait; the flag is used by this
    // function alone.
    ahead->wait(k);
    readAhead[k]->taken = true;
    return readAhead[k].get();
  }
  return nullptr;
}

ReadOutcome LDRInputParser::read(const FileToRead& toRead, CollectedTranslations& translations) {
  const std::string& fileName = toRead.path;
  const Side side = toRead.side;
  if (!isTreeLayerFile(fileName)) return ReadOutcome::NOT_TREE_LAYER;
  if (ReadAhead* file = takeReadAhead(fileName, side)) {
    messages << file->messages;
    appendAll(translations.plain, file->translations.plain);
    appendAll(translations.meteor, file->translations.meteor);
    appendAll(translations.nodes, file->translations.nodes);
    return file->code;
  }
  if (converter().empty()) {
    messages << "ERROR: converter not found; set LDR_ROOT\n";
    return ReadOutcome::CONVERTER_FAILED;
  }
  Conversion conversion(converter(), LDRLayer, fileName);
  // readConverted asks for the end again, so a second finish() has to give the same answer.
  conversion.finish();
  conversion.replayMessages(messages);
  return readConverted(conversion, context.records, translations, side, messages);
}

ReadOutcome LDRInputParser::readConverted(Conversion& conversion, WordRecords& records,
                                          CollectedTranslations& translations, Side side,
                                          std::ostream& messages) {
  const std::string& fileName = conversion.file();
  const TemporaryFile& converted = conversion.converted();
  if (!converted.exists()) {
    messages << "ERROR: Could not open converted file '" << converted.getPath() << "'\n"
             << inFile(fileName) << ": " << std::strerror(converted.creationError()) << '\n';
    return ReadOutcome::UNREADABLE_CONVERSION;
  }
  const ConverterEnd end = conversion.finish();
  const bool exited = end.kind == ConverterEnd::Kind::EXITED;
  // The converter's exit status carries meaning: 1 for an unsupported layer, 2 for an empty file,
  // 0 for success.
  if (exited && end.value == 1) {
    messages << "ERROR: ldr layer '" << LDRLayer
             << "' is not supported in ldr_to_quorvan.pl script\n";
    return ReadOutcome::BAD_SYNTAX;
  }
  if (exited && end.value == 2) return ReadOutcome::EMPTY;
  // Signal and error numbers share end.value with the exit status, so the kind is tested first.
  if (!exited || end.value != 0) {
    messages << "ERROR: converter '" << conversion.converter() << "' failed on '" << fileName
             << "': " << describe(end) << '\n';
    return ReadOutcome::CONVERTER_FAILED;
  }
  InputFile input;
  if (!input.open(converted.getPath())) {
    messages << "ERROR: Could not open converted file '" << converted.getPath() << "'\n"
             << inFile(fileName) << '\n';
    return ReadOutcome::UNREADABLE_CONVERSION;
  }
  std::string reason;
  // The derived error is caught before its base, which would otherwise take it and lose its
  // detail.
  try {
    return extract(fileName, input, records, translations, side, messages);
  } catch (const ConvertedFileError& error) {
    reason = error.detail();
  } catch (const InputReadError&) {
    // Its position would be one in the converted text, not in the user's file.
    reason = "not valid UTF-8";
  }
  messages << "ERROR: Could not extract translations from " << LDRLayer << '\n'
           << inFile(fileName) << ": " << reason << '\n';
  return ReadOutcome::UNREADABLE_CONVERSION;
}

ReadOutcome LDRInputParser::extractTranslations(const std::string& fileName, InputFile& input,
                                                CollectedTranslations& translations, Side side) {
  return extract(fileName, input, context.records, translations, side, messages);
}

ReadOutcome LDRInputParser::extract(const std::string& fileName, InputFile& input,
                                    WordRecords& records, CollectedTranslations& translations,
                                    Side side, std::ostream& messages) {
  if (idLevel != MORPHOLOGICAL && idLevel != ANALYTICAL && idLevel != TECTOGRAMMATICAL) {
    messages << "ERROR: LDRTectoInputParser::parseTranslation(...) - data extraction from "
                "unsupported layer\n"
             << inFile(fileName) << '\n';
    return ReadOutcome::UNSUPPORTED_LEVEL;
  }
  ConvertedFileReader reader(context, records, input.text(), nameFromBytes(fileName),
                             idLevel == TECTOGRAMMATICAL);
  if (idLevel == MORPHOLOGICAL) reader.readMorphological();
  if (idLevel == ANALYTICAL) reader.readAnalytical();
  if (idLevel == TECTOGRAMMATICAL) reader.readTectogrammatical();

  // Stored before the checks below, so plain translations are kept even when UNKNOWN_SIDE or
  // NO_TREE_NODES is returned.
  reader.plain.store(translations.plain);
  // The side matters only where word-and-lemma or node translations were built; storing empties
  // them, so this test has to come first.
  if ((reader.meteor.wanted() || reader.nodes.wanted()) && side != Side::CANDIDATE &&
      side != Side::REFERENCE) {
    messages << "ERROR: bad parameter trType " << static_cast<int>(side)
             << " in function LDRTectoInputParser::parseTranslation(...)\n"
             << inFile(fileName) << '\n';
    return ReadOutcome::UNKNOWN_SIDE;
  }
  reader.meteor.store(translations.meteor);
  reader.nodes.store(translations.nodes);
  if (idLevel != TECTOGRAMMATICAL && (context.storeTransl & LEMETRIC_WORDS)) {
    messages << "ERROR: cannot extract necessary information for syntactic/semantic metrics "
                "from morphological level\n"
             << inFile(fileName) << '\n';
    return ReadOutcome::NO_TREE_NODES;
  }
  return ReadOutcome::READ;
}

LEMetricWord* LDRInputParser::parseSon(const ReadContext& context, stringView_T son) {
  return parseSon(context.words, context.records, son);
}

LEMetricWord* LDRInputParser::parseSon(WordStorage& words, WordRecords& records, stringView_T son) {
  WordStorage* ws = &words;
  SimpleWord fields[4];
  size_t start = 0;
  for (SimpleWord& field : fields) {
    // Fewer than four parts leave the rest empty: in "a|#|b" the second part moves start to 8,
    // beyond the size of 5.
    if (start > son.size()) {
      field = ws->addWord(U"");
      continue;
    }
    size_t end = son.find(SON_SEPARATOR, start);
    if (end == stringView_T::npos) end = son.size();
    field = ws->addWord(son.substr(start, end - start));
    start = end + SON_SEPARATOR.size();
  }
  // The last part goes to the fifth argument; a son entry has nothing for the fourth and no sons
  // of its own.
  return records.node(fields[0], fields[1], fields[2], nullptr, fields[3],
                      std::vector<LEMetricWord*>{});
}

}  // namespace quorvan
