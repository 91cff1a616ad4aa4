/*
 * Runs the evaluation from command line to report. Parsing the arguments builds the metrics and
 * sets bits in storeTransl for the kinds of words they use; reading then fills candidate and
 * reference lists of the plain, METEOR and tree-node kinds and checks that their sentence counts
 * agree. The ordering step hands these lists to static members of the metric classes, where the
 * scoring loop finds them by sentence and then by system. The stages share this state, so they
 * have to run in the order getParameters, readInputFiles, orderTranslations, computeMTValues,
 * outputRatings.
 */
#include "quorvan.h"

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "input/ldrInputParser.h"
#include "input/mtevalInputParser.h"
#include "input/mtevalTokenizer.h"
#include "metrics/bleu.h"
#include "metrics/fmeasure.h"
#include "metrics/functor.h"
#include "metrics/gtm.h"
#include "metrics/nist.h"
#include "metrics/per.h"
#include "metrics/semPos.h"
#include "metrics/ter.h"
#include "metrics/void.h"
#include "metrics/wer.h"
#include "support.h"

namespace {

// The whole argument has to equal one of the forms; a null form matches nothing, which lets an
// option have a single spelling.
bool isOption(const char* arg, const char* shortForm, const char* longForm) {
  return (shortForm != nullptr && std::strcmp(arg, shortForm) == 0) ||
         (longForm != nullptr && std::strcmp(arg, longForm) == 0);
}

// Constructs a metric into its list; a refused argument prints the option's line and
// leaves the metric out.
template <class M, class List, class... Args>
bool addMetric(List& list, const char* refusal, Args&&... args) {
  // The metric is constructed before the list changes, so a throwing constructor leaves the list
  // as it was. A thrown C string counts as a refusal; an exception of another type passes on to
  // the caller.
  try {
    list.push_back(std::make_unique<M>(std::forward<Args>(args)...));
    return true;
  } catch (const char*) {
    std::cerr << refusal << '\n';
    return false;
  }
}

// A null value is turned into an empty string first, because a std::string must not be built from
// a null pointer. The storeTransl bit is set after the metric exists, so a refused metric does not
// make checkTranslations ask for tree-node translations.
template <class M>
void addLEMetric(std::vector<std::unique_ptr<LEMetric>>& list, const char* value,
                 const char* refusal) {
  if (addMetric<M>(list, refusal, std::string(value == nullptr ? "" : value))) {
    Quorvan::storeTransl |= LEMETRIC_WORDS;
  }
}

// The translations a reader appended to a shared list since mark, taken out of it.
template <class List>
List takeAppended(List& list, size_t mark) {
  // With mark 2 and five entries, entries 2 to 4 move out and the list shrinks back to two.
  List appended;
  for (size_t k = mark; k < list.size(); ++k) appended.push_back(std::move(list[k]));
  list.resize(mark);
  return appended;
}

// Source keeps its size but holds moved-from entries, so callers must not read it afterwards.
template <class List>
void appendAll(List& target, List& source) {
  for (auto& translation : source) target.push_back(std::move(translation));
}

// The first file with translations sets the number of systems and later ones must repeat it: after
// a file with 3 translations, one with 2 or with none is turned down.
template <class List>
bool canContinue(const List& global, const List& partial) {
  return global.empty() || global.size() == partial.size();
}

// Translation k of the new file carries on translation k of the earlier ones, so systems are
// matched by position and not by name. The sizes must have passed canContinue, since global[k] is
// read without a check.
template <class List>
void continueTranslations(List& global, List& partial) {
  if (global.empty()) {
    appendAll(global, partial);
    return;
  }
  for (size_t k = 0; k < partial.size(); ++k) {
    for (auto& sentence : partial[k]->sentences) global[k]->addSentence(std::move(sentence));
  }
}

const char* CONF_WARNING =
    "Warning: parameter -conf is not followed by a number. Using default size of samples (1000)";
const char* CL_WARNING =
    "Warning: parameter -cl is not followed by a float number in (0, 1). Using default "
    "confidence level (95%)";

}  // namespace

// Plain text split at white space is the default; getParameters replaces either object when a
// format or tokenizer option asks for it. Both work with the same wordStorage.
Quorvan::Quorvan()
    : inputParser(std::make_unique<NormalInputParser>(&wordStorage)),
      sTokenizer(std::make_unique<WhiteSpaceTokenizer>(&wordStorage)) {}

// metrics holds raw pointers to objects owned by the five typed lists, so it is emptied before
// those lists destroy them.
Quorvan::~Quorvan() {
  inputParser.reset();
  sTokenizer.reset();
  metrics.clear();
  ngramMetrics.clear();
  unigramMetrics.clear();
  distanceMetrics.clear();
  meteorMetrics.clear();
  leMetrics.clear();
  cleanTranslations();
}

// Moves i onto the value it takes, so the caller's loop does not see that argument as an option.
// An argument beginning with "-" is left for the loop, which means a negative number cannot be a
// value here. The result points into argv.
const char* Quorvan::takeOptionalValue(int argc, char** argv, int& i) {
  if (i + 1 < argc && argv[i + 1][0] != '-') return argv[++i];
  return nullptr;
}

// Returns 0 when the run can go on, 1 for bad usage and 2 when help was printed. A metric option
// with a bad value does not stop the scan: that metric is left out, and checkParameters refuses
// the run if no metric remains. A repeated metric option adds another metric of that kind.
int Quorvan::getParameters(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // Files add up over repeated -c options, and their order on the command line becomes the order
    // of the systems.
    if (isOption(arg, "-c", "--candidate")) {
      while (i + 1 < argc && argv[i + 1][0] != '-') candidateFile.push_back(argv[++i]);
      if (candidateFile.empty()) {
        std::cerr << "ERROR: Candidate translation file missing\n";
        printShortHelp();
        return 1;
      }
    } else if (isOption(arg, "-r", "--reference")) {
      while (i + 1 < argc && argv[i + 1][0] != '-') referenceFile.push_back(argv[++i]);
      if (referenceFile.empty()) {
        std::cerr << "ERROR: Reference translation(s) are missing\n";
        return 1;
      }
    } else if (isOption(arg, "-o", "--output")) {
      // Null stands for both a missing option and a missing value, and outputRatings then writes
      // to standard output. The pointer is into argv, which therefore has to stay in place until
      // the report is written.
      outputFile = takeOptionalValue(argc, argv, i);
      if (outputFile == nullptr) {
        std::cerr << "Warning: Output file missing (using standard output)\n";
      }
    } else if (isOption(arg, "-M", "--mteval-file-format")) {
      inputParser = std::make_unique<MTevalInputParser>(&wordStorage);
      // Replaces the plain default but keeps an LDR bit set earlier, so that checkParameters can
      // still see that both formats were asked for.
      fileFormat = (fileFormat & ~PLAIN_FORMAT) | MTEVAL_FORMAT;
    } else if (isOption(arg, "-T", "--tokenize")) {
      sTokenizer = std::make_unique<MTevalTokenizer>(&wordStorage);
    } else if (isOption(arg, "-MT", "--mteval-input")) {
      // Has the same effect as giving -M and -T together.
      sTokenizer = std::make_unique<MTevalTokenizer>(&wordStorage);
      inputParser = std::make_unique<MTevalInputParser>(&wordStorage);
      fileFormat = (fileFormat & ~PLAIN_FORMAT) | MTEVAL_FORMAT;
    } else if (isOption(arg, "-LDR", "--lindral-input")) {
      const char* layer = takeOptionalValue(argc, argv, i);
      if (layer == nullptr) layer = "TCzechA";
      inputParser = std::make_unique<LDRInputParser>(&wordStorage, layer);
      fileFormat = (fileFormat & ~PLAIN_FORMAT) | LDR_FORMAT;
    } else if (isOption(arg, "-s", "--case-sensitive")) {
      caseSensitive = true;
    } else if (isOption(arg, "-conf", "--confidence-intervals")) {
      const char* value = takeOptionalValue(argc, argv, i);
      // Without a value the size is 1000 and no warning appears; -1 from strToInt is taken as not
      // a number and gives 1000 with the warning.
      int size = value == nullptr ? 1000 : strToInt(value);
      if (size == -1) {
        std::cerr << CONF_WARNING << '\n';
        size = 1000;
      }
      Metric::bootstrapSize = size;
    } else if (isOption(arg, "-cl", "--confidence-level")) {
      const char* value = takeOptionalValue(argc, argv, i);
      if (value == nullptr) {
        Metric::confLevel = 25;
      } else {
        // strtod gives 0 for text that does not start with a number, so such text falls outside
        // the range below and gets the warning.
        double level = std::strtod(value, nullptr);
        if (level > 0 && level < 1) {
          // Half of what the level leaves out, in thousandths: 0.95 leaves 0.05, and 0.05 * 500 =
          // 25, the same as the default.
          Metric::confLevel = static_cast<int>((1 - level) * 500);
        } else {
          Metric::confLevel = 25;
          std::cerr << CL_WARNING << '\n';
        }
      }
    } else if (isOption(arg, "-v", "--verbose")) {
      verbose = 1;
    } else if (isOption(arg, "-h", "-help")) {
      printHelp();
      // Ends the scan at once, so the remaining arguments and checkParameters are skipped.
      return 2;
    } else if (isOption(arg, nullptr, "--output_bs_scores")) {
      Metric::GET_BOOTSTRAP = true;
    } else if (isOption(arg, "-d", "--dir-input")) {
      dirInput = true;
    } else if (isOption(arg, "-b", "--bleu")) {
      const char* list = takeOptionalValue(argc, argv, i);
      // Without a value the metric gets "1-4". The storeTransl bit follows success, so a refused
      // metric does not make checkTranslations demand plain translations.
      if (addMetric<Bleu>(ngramMetrics,
                          "ERROR: Bad usage of parameter -b (metric will not be computed)",
                          list == nullptr ? "1-4" : list)) {
        storeTransl |= PLAIN_WORDS;
      }
    } else if (isOption(arg, "-n", "--nist")) {
      const char* list = takeOptionalValue(argc, argv, i);
      if (addMetric<Nist>(ngramMetrics,
                          "ERROR: Bad usage of parameter -n (metric will not be computed)",
                          list == nullptr ? "1-5" : list)) {
        Nist::computeNist = true;
        storeTransl |= PLAIN_WORDS;
      }
    } else if (isOption(arg, "-p", "--per")) {
      try {
        unigramMetrics.push_back(std::make_unique<PER>());
        storeTransl |= PLAIN_WORDS;
      } catch (...) {
        std::cerr << "ERROR: while initializing PER (metric will not be computed)\n";
      }
    } else if (isOption(arg, "-f", "--fmeasure")) {
      const char* weights = takeOptionalValue(argc, argv, i);
      if (addMetric<Fmeasure>(unigramMetrics,
                              "ERROR: Bad usage of -f parameter (metric will not be computed)",
                              weights == nullptr ? "1,1" : weights)) {
        storeTransl |= PLAIN_WORDS;
      }
    } else if (isOption(arg, "-w", "--wer")) {
      try {
        distanceMetrics.push_back(std::make_unique<WER>());
        WER::computeWER = true;
        storeTransl |= PLAIN_WORDS;
      } catch (...) {
        std::cerr << "Error while initializing WER (metric will not be computed)\n";
      }
    } else if (isOption(arg, "-g", "--gtm")) {
      const char* exponent = takeOptionalValue(argc, argv, i);
      if (addMetric<GTM>(distanceMetrics,
                         "ERROR: Bad usage of -g parameter (metric will not be computed)",
                         exponent == nullptr ? "1" : exponent)) {
        storeTransl |= PLAIN_WORDS;
      }
    } else if (isOption(arg, "-t", "--ter")) {
      if (addMetric<TER>(distanceMetrics,
                         "ERROR: Bad usage of -t parameter (metric will not be computed)")) {
        storeTransl |= PLAIN_WORDS;
      }
    } else if (isOption(arg, "-m", "--meteor")) {
      const char* value = takeOptionalValue(argc, argv, i);
      if (addMetric<Meteor>(meteorMetrics,
                            "ERROR: Bad usage of -m parameter (metric will not be computed)",
                            &wordStorage, std::string(value == nullptr ? "" : value))) {
        storeTransl |= METEOR_WORDS;
      }
    } else if (isOption(arg, "-sempos", "--semantic-pos-overlap")) {
      addLEMetric<SemPOS>(leMetrics, takeOptionalValue(argc, argv, i),
                          "ERROR: Bad usage of -sempos parameter (metric will not be computed)");
    } else if (isOption(arg, "-func", "--functor-overlap")) {
      addLEMetric<Functor>(leMetrics, takeOptionalValue(argc, argv, i),
                           "ERROR: Bad usage of -func parameter (metric will not be computed)");
    } else if (isOption(arg, "-void", "--void-overlap")) {
      addLEMetric<Void>(leMetrics, takeOptionalValue(argc, argv, i),
                        "ERROR: Bad usage of -void parameter (metric will not be computed)");
    } else {
      std::cerr << "ERROR: Parameter mismatch at " << arg << '\n';
      printShortHelp();
      return 1;
    }
  }
  // Runs after the whole scan, because the rules concern combinations of options and these may
  // come in any order.
  if (checkParameters() != 0) {
    printShortHelp();
    return 1;
  }
  return 0;
}

// Finds the first rule that is broken and prints its message alone. Tree-node metrics cannot share
// a run with the others: -sempos together with -b sets both LEMETRIC_WORDS and PLAIN_WORDS and is
// refused. The empty-list tests cover options that were not given at all, which the scan itself
// cannot notice.
int Quorvan::checkParameters() {
  const char* refusal = nullptr;
  if ((storeTransl & LEMETRIC_WORDS) && (storeTransl & (METEOR_WORDS | PLAIN_WORDS))) {
    refusal = "ERROR: Cannot compute SempPOS with other metrics";
  } else if ((fileFormat & MTEVAL_FORMAT) && (fileFormat & LDR_FORMAT)) {
    refusal = "ERROR: Cannot use -M (-MT) and -LDR parameter for the same input";
  } else if (candidateFile.empty()) {
    refusal = "ERROR: Candidate file missing";
  } else if (referenceFile.empty()) {
    refusal = "ERROR: Reference file missing";
  } else if (ngramMetrics.empty() && unigramMetrics.empty() && distanceMetrics.empty() &&
             meteorMetrics.empty() && leMetrics.empty()) {
    refusal = "ERROR: No metrics were specified";
  }
  if (refusal == nullptr) return 0;
  std::cerr << refusal << '\n';
  return 1;
}

// Returns 0 on success and otherwise the code of the first step that failed; a failure on the
// candidate side means the references are not read.
int Quorvan::readInputFiles() {
  // The placeholder records are set up before either side is read. The METEOR and tree-node ones
  // repeat this single word in their word fields.
  Metric::defaultWord = wordStorage.addWord(adjustType("##defWord##"));
  SimpleWord placeholder = Metric::defaultWord;
  Metric::defaultMeteorWord = makeWordRecord<MeteorWord>(placeholder, placeholder);
  Metric::defaultLEMetricWord = makeWordRecord<LEMetricWord>(
      placeholder, placeholder, placeholder, placeholder, placeholder,
      std::vector<LEMetricWord*>{});
  if (int failed = readSide(Side::CANDIDATE); failed != 0) return failed;
  if (int failed = readSide(Side::REFERENCE); failed != 0) return failed;
  return checkTranslations();
}

// Treats each command line argument as one collection: a single file, or with -d a directory whose
// files continue the same translations. Returns 1 when a file cannot be read or is empty, and 2
// when a directory cannot be opened.
int Quorvan::readSide(Side side) {
  const bool candidate = side == Side::CANDIDATE;
  const char* openFailure = candidate ? "ERROR: Could not open candidate translation file '"
                                      : "ERROR: Could not open reference translation file '";
  const char* fileMessage =
      candidate ? "ERROR: Candidate translation file '" : "ERROR: Reference translation file '";
  for (const char* argument : candidate ? candidateFile : referenceFile) {
    std::vector<std::string> files;
    if (dirInput) {
      std::vector<std::string> entries;
      if (getDirFilenames(argument, entries) != 0) return 2;
      for (const std::string& entry : entries) files.push_back(std::string(argument) + "/" + entry);
    } else {
      files.emplace_back(argument);
    }
    CollectedTranslations collection;
    vectTrMeteor& meteorList = candidate ? meteorCandTr : meteorRefTr;
    vectTrLEMetric& nodeList = candidate ? leMetricCandTr : leMetricRefTr;
    // While this count is unchanged, no file of the current argument has named a system yet, and
    // the next candidate file may still do so.
    const size_t namesBefore = systemNames.size();
    for (size_t f = 0; f < files.size(); ++f) {
      InputFile stream;
      CollectedTranslations partial;
      // Plain translations arrive in partial, but METEOR and tree-node ones are appended to the
      // shared member lists. The marks record where this file's share begins.
      const size_t meteorMark = meteorList.size();
      const size_t nodeMark = nodeList.size();
      int result;
      try {
        // A failed open is thrown as the same exception as a read error, so both end in one
        // message and return code.
        if (!stream.open(files[f])) throw InputReadError();
        // A directory is one document: its system names come from its first file that
        // gives translations, and a name taken from a file name is the directory's.
        result = candidate ? readCandTranslation(dirInput ? argument : files[f], stream,
                                                 partial.plain, systemNames.size() == namesBefore)
                           : readRefTranslation(files[f], stream, partial.plain);
      } catch (const InputReadError&) {
        std::cerr << openFailure << files[f] << "'\n";
        return 1;
      }
      if (result == 1) std::cerr << fileMessage << files[f] << "' does not have required syntax\n";
      if (result == 2) {
        std::cerr << fileMessage << files[f] << "' is empty/missing\n";
        return 1;
      }
      // Taking the entries out again lets the merge match them with those of earlier files. Two
      // directory files with 2 translations each then give 2 longer translations instead of 4
      // short ones.
      partial.meteor = takeAppended(meteorList, meteorMark);
      partial.nodes = takeAppended(nodeList, nodeMark);
      mergeTranslations(collection, partial);
    }
    // The shared lists grow once per argument, after its last file, so the systems of a later
    // argument follow those of an earlier one.
    appendAll(candidate ? candidateTr : referenceTr, collection.plain);
    appendAll(meteorList, collection.meteor);
    appendAll(nodeList, collection.nodes);
  }
  return 0;
}

void Quorvan::recordSystemName(string_T name) {
  maxSystemNameLength = std::max(maxSystemNameLength, name.size());
  // Cuts at the first ".ldr" and drops what follows it too: "sysA.ldr.gz" becomes "sysA".
  size_t cut = name.find(U".ldr");
  if (cut != string_T::npos) name.resize(cut);
  systemNames.push_back(std::move(name));
}

// Tries the open stream first; a result of -1 sends the file to the parser's other overload, which
// takes the file name instead. Names are appended in the order of the translations, because
// writeSegmentLines looks them up by candidate number.
int Quorvan::readCandTranslation(const std::string& fileName, InputFile& stream,
                                 vectTr& translations, bool recordNames) {
  int result = inputParser->parseTranslation(stream, translations, sTokenizer.get());
  if (result == -1) {
    // Only a file that gave a translation names a system: a name for a refused file
    // would shift every later system onto the wrong name.
    auto stored = [&] {
      // Counts the three candidate lists together, since the file's translation may land in a list
      // other than the plain one.
      return translations.size() + meteorCandTr.size() + leMetricCandTr.size();
    };
    const size_t before = stored();
    result = inputParser->parseTranslation(stream.getName(), translations, 0);
    if (recordNames && stored() > before) recordSystemName(adjustType(fileName));
    return result;
  }
  if (recordNames) {
    // A file may hold several systems, so one name is recorded per translation. A translation
    // without a name of its own gets fileName, which is the directory's name under -d.
    for (const auto& translation : translations) {
      recordSystemName(translation->sysName.empty() ? adjustType(fileName) : translation->sysName);
    }
  }
  return result;
}

// Follows the same two attempts as readCandTranslation, but records no names and passes 1 as the
// last argument where the candidate side passes 0.
int Quorvan::readRefTranslation(const std::string&, InputFile& stream, vectTr& translations) {
  int result = inputParser->parseTranslation(stream, translations, sTokenizer.get());
  if (result == -1) return inputParser->parseTranslation(stream.getName(), translations, 1);
  return result;
}

// Gives bare entry names, to which readSide adds the directory. Returns -1 if the directory cannot
// be opened.
int Quorvan::getDirFilenames(const std::string& dirName, std::vector<std::string>& fileNames) {
  DIR* dir = opendir(dirName.c_str());
  if (dir == nullptr) {
    std::cerr << "ERROR: Error on opening " << dirName << '\n';
    return -1;
  }
  while (const dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    fileNames.emplace_back(entry->d_name);
  }
  closedir(dir);
  // readdir promises no order, yet sentences are joined file by file, so candidate and reference
  // directories have to be read in the same order. The comparison goes by characters: "10.txt"
  // comes before "2.txt".
  std::sort(fileNames.begin(), fileNames.end());
  for (const std::string& name : fileNames) std::cerr << name << '\n';
  return 0;
}

// The three kinds are checked before anything is moved, so a mismatch in one of them leaves both
// collections unchanged.
int Quorvan::mergeTranslations(CollectedTranslations& globalTrans,
                               CollectedTranslations& partialTrans) {
  if (!canContinue(globalTrans.plain, partialTrans.plain) ||
      !canContinue(globalTrans.meteor, partialTrans.meteor) ||
      !canContinue(globalTrans.nodes, partialTrans.nodes)) {
    std::cerr << "ERROR: Files do not contain the same number of translations\n";
    return 1;
  }
  continueTranslations(globalTrans.plain, partialTrans.plain);
  continueTranslations(globalTrans.meteor, partialTrans.meteor);
  continueTranslations(globalTrans.nodes, partialTrans.nodes);
  return 0;
}

namespace {

// Both sides stored, and every translation of both as long as the first candidate.
template <class List>
bool checkGroup(const List& candidates, const List& references, unsigned& sentences,
                unsigned& systems) {
  // front() below needs a first candidate, so empty lists are turned away here.
  if (candidates.empty() || references.empty()) {
    std::cerr << "ERROR: No translations stored. Probably wrong input format\n";
    return false;
  }
  // With 3 candidates of 100 sentences and 2 references, all five translations must have 100
  // sentences; sentences becomes 100 and systems 3. The number of references is free.
  size_t count = candidates.front()->sentences.size();
  auto sameLength = [count](const auto& tr) { return tr->sentences.size() == count; };
  if (!std::all_of(candidates.begin(), candidates.end(), sameLength) ||
      !std::all_of(references.begin(), references.end(), sameLength)) {
    std::cerr << "ERROR: Translations don't have the same number of sentences\n";
    return false;
  }
  sentences = static_cast<unsigned>(count);
  systems = static_cast<unsigned>(candidates.size());
  return true;
}

}  // namespace

// Checks just the kinds that the chosen metrics use, as the lists of another kind may rightly be
// empty. When plain and METEOR words are both in use, the counts kept are those of the METEOR
// group, which is checked last.
int Quorvan::checkTranslations() {
  unsigned sentences = 0;
  unsigned systems = 0;
  if ((storeTransl & PLAIN_WORDS) && !checkGroup(candidateTr, referenceTr, sentences, systems)) {
    return 1;
  }
  if ((storeTransl & METEOR_WORDS) &&
      !checkGroup(meteorCandTr, meteorRefTr, sentences, systems)) {
    return 1;
  }
  if ((storeTransl & LEMETRIC_WORDS) &&
      !checkGroup(leMetricCandTr, leMetricRefTr, sentences, systems)) {
    return 1;
  }
  // These counts bound the loops of computeMTValues and size the per-candidate results in
  // initMetrics, so both must run after this.
  Metric::numOfSentences = sentences;
  Metric::numOfCandidates = systems;
  return 0;
}

// Turns lists held by translation into tables read by sentence: computeMTValues takes
// candidates[i][j] for sentence i of system j, and references[i] for the references of that
// sentence.
void Quorvan::orderTranslations() {
  if (storeTransl & PLAIN_WORDS) {
    Metric::orderTranslations(referenceTr, Metric::references);
    Metric::orderTranslations(candidateTr, Metric::candidates);
  }
  if (storeTransl & METEOR_WORDS) {
    Metric::orderTranslations(meteorCandTr, Meteor::meteorCandidates);
    Metric::orderTranslations(meteorRefTr, Meteor::meteorReferences);
  }
  if (storeTransl & LEMETRIC_WORDS) {
    Metric::orderTranslations(leMetricCandTr, LEMetric::leMetricCandidates);
    Metric::orderTranslations(leMetricRefTr, LEMetric::leMetricReferences);
  }
}

// Collects the metrics in the fixed order of the typed lists, which is also their order in the
// report, whatever the order of the options. It appends to metrics without clearing it, so a
// second call would list each metric twice.
void Quorvan::initMetrics() {
  Metric::initConfInt(Metric::bootstrapSize);
  for (auto& metric : ngramMetrics) metrics.push_back(metric.get());
  for (auto& metric : unigramMetrics) metrics.push_back(metric.get());
  for (auto& metric : distanceMetrics) metrics.push_back(metric.get());
  for (auto& metric : meteorMetrics) metrics.push_back(metric.get());
  for (auto& metric : leMetrics) metrics.push_back(metric.get());
  for (Metric* metric : metrics) {
    // Makes room for the results per system, which writeSegmentLines later fetches by candidate
    // number.
    metric->addMetricInfos(Metric::numOfCandidates);
    metric->initBootstrapVector();
    metric->initialize();
  }
  if (verbose == 1) Metric::outputStream.clear();
}

// Sentences form the outer loop because the METEOR and tree-node classes keep a current sentence
// of their own. Every system is scored on that sentence before it moves on, and the totals are
// computed once the last sentence is counted.
void Quorvan::computeMTValues() {
  initMetrics();
  for (unsigned i = 0; i < Metric::numOfSentences; ++i) {
    for (unsigned j = 0; j < Metric::numOfCandidates; ++j) {
      if (storeTransl & METEOR_WORDS) {
        for (auto& metric : meteorMetrics) {
          metric->updateSentenceLevelCount(static_cast<int>(i), static_cast<int>(j));
        }
      }
      if (storeTransl & LEMETRIC_WORDS) {
        for (auto& metric : leMetrics) {
          metric->updateSentenceLevelCount(static_cast<int>(i), static_cast<int>(j));
        }
      }
      if (storeTransl & PLAIN_WORDS) {
        updateMetrics(Metric::candidates[i][j], Metric::references[i], static_cast<int>(i),
                      static_cast<int>(j));
      }
      // Comes after the updates above, because the lines show the ratings of the segment just
      // scored.
      if (verbose == 1) writeSegmentLines(static_cast<int>(i), static_cast<int>(j));
    }
    // Advances once per sentence and outside the system loop; inside it, the second system would
    // be scored against the wrong sentence.
    if (storeTransl & METEOR_WORDS) Meteor::getNextCandRefSentence();
    if (storeTransl & LEMETRIC_WORDS) LEMetric::getNextCandRefSentence();
  }
  for (Metric* metric : metrics) metric->computeRating();
}

// N-gram and unigram metrics are updated together by one segmentDispatch call, while each distance
// metric gets the sentence pair by itself.
void Quorvan::updateMetrics(SentenceBlock<SimpleWord>* cand, const vectSb& refSent,
                            int sentenceNumber, int candidateNumber) {
  segmentDispatch.update(*cand, refSent, ngramMetrics, unigramMetrics, sentenceNumber,
                         candidateNumber);
  for (auto& metric : distanceMetrics) {
    metric->updateSentenceLevelCount(cand, refSent, sentenceNumber, candidateNumber);
  }
}

// Adds one line per metric and then a blank line, so the lines of one sentence and system stay
// together. Sentence numbers are printed from 1: index 0 appears as 1. The text gathers in
// Metric::outputStream until outputRatings writes it after the totals.
void Quorvan::writeSegmentLines(int sentenceNumber, int candidateNumber) {
  std::string& out = Metric::outputStream;
  for (const Metric* metric : metrics) {
    appendRightAligned(out, systemNames[candidateNumber], maxSystemNameLength);
    out += ":\t";
    out += std::to_string(sentenceNumber + 1);
    out += ":\t";
    appendRightAligned(out, metric->getName(), 10);
    out += ":\t";
    out += formatNumber(metric->getMetricInfo(candidateNumber).getSegmentMTrating(),
                        Metric::precision, false);
    out += '\n';
  }
  out += '\n';
}

// Returns 1 on success and 0 when the file could not be written, the reverse of the reading and
// checking methods, where 0 means success.
int Quorvan::outputRatings(int argc, char** argv, std::time_t start, std::time_t end) {
  std::string report = "MT evaluation run on ";
  std::time_t now = std::time(nullptr);
  // The text from ctime already ends in a newline, so the next one makes a blank line.
  report += std::ctime(&now);
  report += "\nComputation finished in ";
  report += formatNumber(std::difftime(end, start), 6, true);
  report += " seconds\n\nParameters: ";
  for (int i = 1; i < argc; ++i) {
    appendUtf8(report, adjustType(argv[i]));
    report += ' ';
  }
  report += "\n\n\nTotal score:\n\n";
  for (const Metric* metric : metrics) {
    metric->outputResult(report, systemNames, maxSystemNameLength);
  }
  report += '\n';

  if (outputFile == nullptr) {
    std::fwrite(report.data(), 1, report.size(), stdout);
    std::fwrite(Metric::outputStream.data(), 1, Metric::outputStream.size(), stdout);
    std::fflush(stdout);
    return 1;
  }
  std::FILE* file = std::fopen(outputFile, "w");
  // The conditions stop at the first failure, so nothing is written to a null file, and a short
  // write of the report skips the segment lines.
  bool written = file != nullptr &&
                 std::fwrite(report.data(), 1, report.size(), file) == report.size() &&
                 std::fwrite(Metric::outputStream.data(), 1, Metric::outputStream.size(), file) ==
                     Metric::outputStream.size();
  // Buffered output may reach the disk only at fclose, so an error such as a full disk can first
  // show here. The file is closed even when a write has failed.
  if (file != nullptr && std::fclose(file) != 0) written = false;
  if (!written) {
    std::cerr << "ERROR: on writing results to " << outputFile << '\n';
    return 0;
  }
  return 1;
}

// Empties the lists that readSide fills; the destructor calls it after the metrics are gone.
void Quorvan::cleanTranslations() {
  candidateTr.clear();
  referenceTr.clear();
  meteorCandTr.clear();
  meteorRefTr.clear();
  leMetricCandTr.clear();
  leMetricRefTr.clear();
}
