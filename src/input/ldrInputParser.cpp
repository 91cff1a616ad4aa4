#include "input/ldrInputParser.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "support.h"

extern char** environ;

namespace {

constexpr stringView_T END_OF_FILE = U"###EOF###";
constexpr stringView_T END_OF_SENTENCE = U"#####";
constexpr stringView_T END_OF_NODE = U"###EOL###";
constexpr stringView_T SON_SEPARATOR = U"|#|";

enum Level { MORPHOLOGICAL = 0, ANALYTICAL = 1, TECTOGRAMMATICAL = 2 };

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
    ended = pos == text.size();
    token = text.substr(start, pos - start);
    return !token.empty();
  }

  stringView_T next() {
    stringView_T token;
    if (!tryNext(token)) throw InputReadError();
    return token;
  }

  // A token that is a whole decimal integer of 32 bits.
  int nextNumber() {
    stringView_T token = next();
    bool negative = token[0] == U'-';
    size_t i = (negative || token[0] == U'+') ? 1 : 0;
    if (i == token.size()) throw InputReadError();
    long long limit = static_cast<long long>(std::numeric_limits<int>::max()) + (negative ? 1 : 0);
    long long value = 0;
    for (; i < token.size(); ++i) {
      if (token[i] < U'0' || token[i] > U'9') throw InputReadError();
      value = value * 10 + (token[i] - U'0');
      if (value > limit) throw InputReadError();
    }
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
  ConvertedFileReader(const ReadContext& context, stringView_T text, const string_T& name,
                      bool tree)
      : plain(context.storeTransl & PLAIN_WORDS, name),
        meteor(context.storeTransl & METEOR_WORDS, name),
        nodes(tree && (context.storeTransl & LEMETRIC_WORDS), name),
        context(context),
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

  void finishSentence() {
    plain.finishSentence();
    meteor.finishSentence();
    nodes.finishSentence();
  }

  // Positions 1 to n of a sentence of n records; a missing position is a placeholder.
  template <class Entry, class Emit>
  void finishPositioned(std::map<int, Entry>& records, Emit emit) {
    int n = static_cast<int>(records.size());
    for (int k = 1; k <= n; ++k) {
      auto found = records.find(k);
      emit(found == records.end() ? nullptr : &found->second);
    }
    records.clear();
    finishSentence();
  }

  void finishAnalytical();
  void finishTectogrammatical();

  const ReadContext& context;
  WordStorage* ws;
  TokenReader tokens;
  string_T buffer;
  std::map<int, AnalyticalWord> wordPosMap;
  std::map<int, TreeNode> nodePosMap;
  std::vector<LEMetricWord*> sons;
};

void ConvertedFileReader::readMorphological() {
  while (!tokens.endReached()) {
    stringView_T word = tokens.next();
    if (tokens.endReached() || word == END_OF_FILE) break;
    if (word == END_OF_SENTENCE) {
      finishSentence();
      continue;
    }
    SimpleWord lemma = lowered(tokens.next());
    if (plain.wanted()) plain.add(context.caseSensitive ? ws->addWord(word) : lemma);
    if (meteor.wanted()) meteor.add(context.records.meteorWord(folded(word), lemma));
  }
  finishSentence();
}

void ConvertedFileReader::readAnalytical() {
  while (!tokens.endReached()) {
    stringView_T word = tokens.next();
    if (word == END_OF_FILE) break;
    if (word == END_OF_SENTENCE) {
      finishAnalytical();
      continue;
    }
    SimpleWord form = folded(word);
    SimpleWord lemma = lowered(tokens.next());
    int position = tokens.nextNumber();
    tokens.next();
    wordPosMap.try_emplace(position, AnalyticalWord{form, lemma});
  }
  finishAnalytical();
}

void ConvertedFileReader::finishAnalytical() {
  finishPositioned(wordPosMap, [this](const AnalyticalWord* word) {
    if (plain.wanted()) plain.add(word ? word->lemma : context.placeholders.word);
    if (meteor.wanted()) {
      meteor.add(word ? context.records.meteorWord(word->form, word->lemma)
                      : context.placeholders.meteorWord);
    }
  });
}

void ConvertedFileReader::readTectogrammatical() {
  stringView_T first;
  while (!tokens.endReached() && tokens.tryNext(first)) {
    if (first == END_OF_FILE) break;
    if (first == END_OF_SENTENCE) {
      finishTectogrammatical();
      continue;
    }
    SimpleWord tLemma = folded(first);
    int deepord = tokens.nextNumber();
    SimpleWord sempos = ws->addWord(tokens.next());
    SimpleWord functor = ws->addWord(tokens.next());
    SimpleWord parent = ws->addWord(tokens.next());
    SimpleWord formeme = ws->addWord(tokens.next());
    auto [entry, inserted] = nodePosMap.try_emplace(deepord, TreeNode{tLemma, nullptr});
    bool build = inserted && nodes.wanted();
    sons.clear();
    for (stringView_T son = tokens.next(); son != END_OF_NODE; son = tokens.next()) {
      if (build) sons.push_back(LDRInputParser::parseSon(context, son));
    }
    if (build) {
      entry->second.node = context.records.node(tLemma, sempos, functor, parent, formeme, sons);
    }
  }
  finishTectogrammatical();
}

void ConvertedFileReader::finishTectogrammatical() {
  finishPositioned(nodePosMap, [this](const TreeNode* node) {
    if (plain.wanted()) plain.add(node ? node->tLemma : context.placeholders.word);
    if (meteor.wanted()) {
      meteor.add(node ? context.records.meteorWord(node->tLemma, node->tLemma)
                      : context.placeholders.meteorWord);
    }
    if (nodes.wanted()) nodes.add(node ? node->node : context.placeholders.node);
  });
}

// A fresh file in the temporary directory, created so that no other process can take
// its name; removed at the end unless kept.
class TemporaryFile {
 public:
  TemporaryFile() {
    std::error_code error;
    std::filesystem::path directory = std::filesystem::temp_directory_path(error);
    if (error) directory = "/tmp";
    path = (directory / "quorvan-ldr-XXXXXX").string();
    int fd = mkostemp(path.data(), O_CLOEXEC);
    created = fd >= 0;
    if (created) ::close(fd);
  }
  ~TemporaryFile() {
    if (created && !kept) ::unlink(path.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool exists() const { return created; }
  const std::string& getPath() const { return path; }
  void keep() { kept = true; }

 private:
  std::string path;
  bool created = false;
  bool kept = false;
};

// Runs the program without a shell; its standard output goes to our standard error so
// that it cannot mix into a report. The exit status, or -1 when it could not be started
// or did not end normally.
int runProgram(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
  pid_t pid = 0;
  int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

LDRInputParser::LDRInputParser(const ReadContext& context, std::string level)
    : InputParser(context), LDRLayer(std::move(level)) {
  if (LDRLayer.empty()) LDRLayer = "TCzechA";
  switch (LDRLayer.back()) {
    case 'M':
      idLevel = MORPHOLOGICAL;
      break;
    case 'A':
      idLevel = ANALYTICAL;
      break;
    case 'T':
      idLevel = TECTOGRAMMATICAL;
      break;
    default:
      idLevel = -1;
  }
}

int LDRInputParser::parseTranslation(InputFile&, vectTr&, SentenceTokenizer*) { return -1; }

int LDRInputParser::parseTranslation(const std::string& fileName,
                                     CollectedTranslations& translations, int trType) {
  if (fileName.find(".ldr") == std::string::npos) return 4;
  TemporaryFile converted;
  if (!converted.exists()) {
    std::cerr << "ERROR: Could not open converted file '" << converted.getPath() << "'\n";
    return 5;
  }
  const char* root = std::getenv("LDR_ROOT");
  int status = runProgram({std::string(root == nullptr ? "" : root) + CONVERTER, "-t",
                           converted.getPath(), "-l", LDRLayer, fileName});
  if (status == 1) {
    std::cerr << "ERROR: ldr layer '" << LDRLayer
              << "' is not supported in ldr_to_quorvan.pl script\n";
    return 1;
  }
  if (status == 2) return 2;
  if (status != 0) return 11;
  InputFile input;
  if (!input.open(converted.getPath())) {
    converted.keep();
    std::cerr << "ERROR: Could not open converted file '" << converted.getPath() << "'\n";
    return 5;
  }
  try {
    return extractTranslations(fileName, input, translations, trType);
  } catch (const InputReadError&) {
    converted.keep();
    std::cerr << "ERROR: Could not extract translations from " << LDRLayer << '\n';
    return 5;
  }
}

int LDRInputParser::extractTranslations(const std::string& fileName, InputFile& input,
                                        CollectedTranslations& translations, int trType) {
  if (idLevel != MORPHOLOGICAL && idLevel != ANALYTICAL && idLevel != TECTOGRAMMATICAL) {
    std::cerr << "ERROR: LDRTectoInputParser::parseTranslation(...) - data extraction from "
                 "unsupported layer\n";
    return 30;
  }
  ConvertedFileReader reader(context, input.text(), adjustType(fileName),
                             idLevel == TECTOGRAMMATICAL);
  if (idLevel == MORPHOLOGICAL) reader.readMorphological();
  if (idLevel == ANALYTICAL) reader.readAnalytical();
  if (idLevel == TECTOGRAMMATICAL) reader.readTectogrammatical();

  reader.plain.store(translations.plain);
  if ((reader.meteor.wanted() || reader.nodes.wanted()) && trType != 0 && trType != 1) {
    std::cerr << "ERROR: bad parameter trType " << trType
              << " in function LDRTectoInputParser::parseTranslation(...)\n";
    return 10;
  }
  reader.meteor.store(translations.meteor);
  reader.nodes.store(translations.nodes);
  if (idLevel != TECTOGRAMMATICAL && (context.storeTransl & LEMETRIC_WORDS)) {
    std::cerr << "ERROR: cannot extract necessary information for syntactic/semantic metrics "
                 "from morphological level\n";
    return 20;
  }
  return 0;
}

LEMetricWord* LDRInputParser::parseSon(const ReadContext& context, stringView_T son) {
  WordStorage* ws = &context.words;
  SimpleWord fields[4];
  size_t start = 0;
  for (SimpleWord& field : fields) {
    if (start > son.size()) {
      field = ws->addWord(U"");
      continue;
    }
    size_t end = son.find(SON_SEPARATOR, start);
    if (end == stringView_T::npos) end = son.size();
    field = ws->addWord(son.substr(start, end - start));
    start = end + SON_SEPARATOR.size();
  }
  return context.records.node(fields[0], fields[1], fields[2], nullptr, fields[3],
                              std::vector<LEMetricWord*>{});
}
