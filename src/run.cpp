/*
 * Carries one evaluation from its settings to its scores. Reading fills a collection of
 * translations for each side, checks their lengths and lays them out as corpus tables indexed by
 * segment, then system. Scoring then reduces each metric, system and segment to a row of
 * statistics, and the totals, the bootstrap samples and the paired tests all work from those rows
 * without going back to the words. The steps depend on each other: readInputFiles must succeed
 * before computeMTValues, and both leave their outcome in the shared result.
 */
#include "run.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <tuple>

#include "bootstrap.h"
#include "input/documentOrder.h"
#include "input/ldrInputParser.h"
#include "input/mtevalInputParser.h"
#include "input/mtevalTokenizer.h"
#include "pairedTests.h"
#include "parallel.h"
#include "segmentDispatch.h"
#include "support.h"
#include "tokenizers/segmentPreparer.h"
#include "tokenizers/unicodeTokenizer.h"

namespace {

// Moves the elements over, so the source keeps its length but its elements must not be used again.
template <class List>
void appendAll(List& target, List& source) {
  for (auto& translation : source) target.push_back(std::move(translation));
}

// Stamps each translation with the command line argument it came from, so that checkGroup can name
// that argument when lengths differ. For directory input this is the directory, not one of its
// files.
template <class List>
void appendFrom(const std::string& argument, List& target, List& source) {
  for (auto& translation : source) translation->source = argument;
  appendAll(target, source);
}

// An empty global list accepts any partial one, as nothing has been started yet. After that the
// counts must match: with 2 translations begun, a file that gives 2 is accepted, while one that
// gives 1 or none is refused.
template <class List>
bool canContinue(const List& global, const List& partial) {
  return global.empty() || global.size() == partial.size();
}

// Pairs translations by position, so the k-th of each later file extends the k-th of the first.
// The loop indexes global by partial's size, which is why canContinue must have passed beforehand.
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

// Both sides stored, and every translation of both as long as the first candidate.
template <class List>
bool checkGroup(const List& candidates, const List& references, unsigned& sentences,
                unsigned& systems) {
  // This test has to come first, because the length check below calls front() on the candidates.
  if (candidates.empty() || references.empty()) {
    std::cerr << "ERROR: No translations stored. Probably wrong input format\n";
    return false;
  }
  // The first candidate sets the expected length. With candidates of 100 and 100 sentences and a
  // reference of 99, the check fails and the message lists all three sources with their counts.
  size_t count = candidates.front()->sentences.size();
  auto sameLength = [count](const auto& tr) { return tr->sentences.size() == count; };
  if (!std::all_of(candidates.begin(), candidates.end(), sameLength) ||
      !std::all_of(references.begin(), references.end(), sameLength)) {
    std::cerr << "ERROR: Translations don't have the same number of sentences\n"
              << "  sentences per file:";
    const char* separator = " ";
    for (const auto* list : {&candidates, &references}) {
      for (const auto& tr : *list) {
        std::cerr << separator << '\'' << toUtf8(escapeControls(adjustType(tr->source))) << "' "
                  << tr->sentences.size();
        separator = ", ";
      }
    }
    std::cerr << '\n';
    return false;
  }
  // The outputs are written only on success, so a caller's counts stay as they were when the group
  // is refused.
  sentences = static_cast<unsigned>(count);
  systems = static_cast<unsigned>(candidates.size());
  return true;
}

// The pointers are borrowed: the family keeps ownership and must outlive the list. The order of
// the calls fixes each metric's index, which the statistics and the results share.
void appendFamily(std::vector<Metric*>& metrics, const std::vector<std::unique_ptr<Metric>>& family) {
  for (const auto& metric : family) metrics.push_back(metric.get());
}

const char* const WORDNET_FILE = "../include/quorvan/wncze.xml";

// Tree-layer files are converted ahead of their reading, several at once.
bool convertAhead(InputParser& parser, const std::vector<std::string>& files, unsigned threads) {
  // Any other parser has nothing to convert, and the null cast counts as success. A thread setting
  // of 0 means one per available core.
  auto* ldr = dynamic_cast<LDRInputParser*>(&parser);
  return ldr == nullptr || ldr->convertAhead(files, threads == 0 ? availableCores() : threads);
}

// Why a file is refused before it is opened; empty when it may be opened. A directory's
// entries must be regular files: an entry can be anything, and opening a FIFO would wait
// for a writer forever.
std::string refusalOf(const std::string& path, bool directoryEntry) {
  // A stat that fails for another reason, such as a missing file, gives an empty answer, so the
  // open that follows reports the failure instead.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    struct stat link {};
    // stat follows links and lstat does not, so ENOENT from the first with success from the second
    // means the link exists but its target is gone. errno is tested before lstat can change it.
    const bool dangling = errno == ENOENT && ::lstat(path.c_str(), &link) == 0;
    return dangling ? "is a symbolic link to nothing" : "";
  }
  if (S_ISDIR(info.st_mode)) return directoryEntry ? "is a directory" : "is a directory (use -d)";
  // Only directory entries are held to this. A FIFO named directly on the command line passes,
  // since the user asked for it.
  if (directoryEntry && !S_ISREG(info.st_mode)) return "not a regular file";
  return {};
}

}  // namespace

// The initializers read the settings member, not the parameter, which has already been moved from.
// That requires settings to be declared ahead of readContext in the class.
Run::Run(RunSettings runSettings)
    : settings(std::move(runSettings)),
      readContext{wordStorage, wordRecords, placeholders, settings.storeTransl,
                  settings.caseSensitive, settings.joinDocs} {
  appendFamily(metrics, settings.ngramMetrics);
  appendFamily(metrics, settings.unigramMetrics);
  appendFamily(metrics, settings.distanceMetrics);
  appendFamily(metrics, settings.meteorMetrics);
  appendFamily(metrics, settings.leMetrics);
  switch (settings.reader) {
    case ReaderKind::PLAIN: inputParser = std::make_unique<NormalInputParser>(readContext); break;
    case ReaderKind::MTEVAL: inputParser = std::make_unique<MTevalInputParser>(readContext); break;
    case ReaderKind::LDR:
      inputParser = std::make_unique<LDRInputParser>(readContext, settings.ldrLayer);
      break;
  }
  sTokenizer = makeTokenizer();
  // Only the value 1 turns segment scores on; a higher verbosity does not.
  result.segmentScores = settings.verbose == 1;
  result.rawSamples = settings.getBootstrap;
  result.bootstrapSize = settings.bootstrapSize;
  result.pairedBootstrapSize = settings.pairedBootstrapSize;
  result.pairedRandomizationTrials = settings.pairedRandomizationTrials;
}

// Picks one base tokenizer, with the mteval one taking precedence over a named text tokenizer and
// white space as the fallback. The base is then wrapped in a preparer if segment texts must be
// kept or Unicode lowercasing is on; otherwise it is returned bare.
std::unique_ptr<SentenceTokenizer> Run::makeTokenizer() {
  std::unique_ptr<SentenceTokenizer> tokenizer;
  if (settings.tokenizer == TokenizerKind::MTEVAL) {
    tokenizer = std::make_unique<MTevalTokenizer>(&wordStorage, settings.caseSensitive);
  } else if (!settings.textTokenizer.empty()) {
    tokenizer = std::make_unique<UnicodeTokenizer>(&wordStorage, settings.caseSensitive,
                                                   makeTextTokenizer(settings.textTokenizer));
  } else {
    tokenizer = std::make_unique<WhiteSpaceTokenizer>(&wordStorage, settings.caseSensitive);
  }
  const bool keepTexts = (settings.storeTransl & SEGMENT_TEXT) != 0;
  if (!keepTexts && !settings.unicodeLowercase) return tokenizer;
  SegmentPreparer::Steps steps{settings.unicodeLowercase, settings.caseSensitive,
                               keepTexts ? &segmentTexts : nullptr,
                               (settings.storeTransl & PLAIN_WORDS) != 0};
  return std::make_unique<SegmentPreparer>(&wordStorage, steps, std::move(tokenizer));
}

// The translations point into the words, and the metrics into both.
Run::~Run() {
  statistics.clear();
  metrics.clear();
  // The corpus tables are built from the translations, so they are emptied before the translations
  // go.
  corpus = Corpus{};
  candidateTr = CollectedTranslations{};
  referenceTr = CollectedTranslations{};
}

// Returns 0 on success and otherwise the code of the first step that failed. The steps build on
// each other: the tables need checked lengths, and the baseline needs the system count and names.
int Run::readInputFiles() {
  // The placeholders are made before any file is read, and the plain word first, because the other
  // two are built from it.
  placeholders.word = wordStorage.addWord(adjustType("##defWord##"));
  placeholders.meteorWord = wordRecords.meteorWord(placeholders.word, placeholders.word);
  SimpleWord p = placeholders.word;
  placeholders.node = wordRecords.node(p, p, p, p, p, std::vector<LEMetricWord*>{});
  // Plain file arguments of both sides go into a single conversion batch. Directories are
  // converted one by one in readSide, once their entries have been listed.
  if (!settings.dirInput) {
    std::vector<std::string> files = settings.candidateFile;
    files.insert(files.end(), settings.referenceFile.begin(), settings.referenceFile.end());
    if (!convertAhead(*inputParser, files, settings.threads)) return 1;
  }
  if (int failed = readSide(Side::CANDIDATE); failed != 0) return failed;
  if (int failed = readSide(Side::REFERENCE); failed != 0) return failed;
  // Documents are put in order before orderTranslations, which builds its tables from the
  // translations as they then stand.
  if (settings.joinDocs && orderDocuments(candidateTr.plain, referenceTr.plain) != 0) return 1;
  if (int failed = checkTranslations(); failed != 0) return failed;
  orderTranslations();
  return choosePairedBaseline();
}

// Must follow checkTranslations, which sets the candidate count tested here. Without a paired test
// there is nothing to choose, and without a named baseline pairedBaseline keeps its present value.
int Run::choosePairedBaseline() {
  if (!settings.pairedTests()) return 0;
  if (corpus.numOfCandidates < 2) {
    std::cerr << "ERROR: A paired test needs at least two candidate systems\n";
    return 1;
  }
  if (!settings.hasBaseline) return 0;
  const auto& names = result.systemNames;
  // The search runs over recorded names, from which recordSystemName has cut ".ldr" and what
  // follows, so a baseline has to be given in that shorter form. If two systems share a name, the
  // first one is taken.
  const auto found = std::find(names.begin(), names.end(), adjustType(settings.baselineName));
  if (found == names.end()) {
    std::cerr << "ERROR: Unknown baseline " << settings.baselineName << '\n';
    return 1;
  }
  pairedBaseline = static_cast<size_t>(found - names.begin());
  return 0;
}

// Reads every argument of one side, each into its own collection that is appended to the side at
// the end. Returns 2 when a directory cannot be listed and 1 when a conversion fails or a file
// cannot be opened or is empty.
int Run::readSide(Side side) {
  const bool candidate = side == Side::CANDIDATE;
  const char* openFailure = candidate ? "ERROR: Could not open candidate translation file '"
                                      : "ERROR: Could not open reference translation file '";
  const char* fileMessage =
      candidate ? "ERROR: Candidate translation file '" : "ERROR: Reference translation file '";
  for (const std::string& argument : candidate ? settings.candidateFile : settings.referenceFile) {
    std::vector<std::string> files;
    if (settings.dirInput) {
      std::vector<std::string> entries;
      if (getDirFilenames(argument, entries) != 0) return 2;
      for (const std::string& entry : entries) files.push_back(argument + "/" + entry);
      if (!convertAhead(*inputParser, files, settings.threads)) return 1;
    } else {
      files.push_back(argument);
    }
    CollectedTranslations collection;
    // Comparing against this count tells whether the current argument has already produced a name,
    // so later files of a directory add none.
    const size_t namesBefore = result.systemNames.size();
    for (const std::string& file : files) {
      InputFile stream;
      CollectedTranslations partial;
      int code;
      try {
        // "-" means standard input only for a candidate outside directory mode. Elsewhere it is
        // treated as an ordinary file name.
        const bool standardInput = candidate && !settings.dirInput && file == "-";
        if (std::string refusal = standardInput ? "" : refusalOf(file, settings.dirInput);
            !refusal.empty()) {
          // Refusals and failed opens are both thrown, so one handler prints the message with its
          // detail and ends the reading.
          throw InputReadError(refusal);
        }
        if (!(standardInput ? stream.openStandardInput() : stream.open(file))) {
          throw InputReadError(stream.failure());
        }
        // A directory is one document: its system names come from its first file that
        // gives translations, and a name taken from a file name is the directory's.
        code = candidate ? readCandTranslation(settings.dirInput ? argument : file, stream, partial,
                                               result.systemNames.size() == namesBefore)
                         : readRefTranslation(stream, partial);
      } catch (const InputReadError& error) {
        std::cerr << openFailure << file << "'\n";
        if (!error.detail().empty()) std::cerr << "  " << error.detail() << '\n';
        return 1;
      }
      // A syntax error is reported but does not end the run, and whatever the file gave is still
      // merged. Code 2 does end it.
      if (code == 1) std::cerr << fileMessage << file << "' does not have required syntax\n";
      if (code == 2) {
        std::cerr << fileMessage << file << "' is empty/missing\n";
        return 1;
      }
      mergeTranslations(collection, partial);
    }
    CollectedTranslations& side = candidate ? candidateTr : referenceTr;
    appendFrom(argument, side.plain, collection.plain);
    appendFrom(argument, side.meteor, collection.meteor);
    appendFrom(argument, side.nodes, collection.nodes);
  }
  return 0;
}

// The width is taken before the cut: "sys.ldr" is stored as "sys" but counts as 7 characters. The
// cut falls at the first ".ldr", so "a.ldr.b" becomes "a".
void Run::recordSystemName(string_T name) {
  result.maxSystemNameLength = std::max(result.maxSystemNameLength, name.size());
  size_t cut = name.find(U".ldr");
  if (cut != string_T::npos) name.resize(cut);
  result.systemNames.push_back(std::move(name));
}

// The parser is first tried on the stream; -1 means it has to be given the file's name instead.
// That path records at most one name per file, while the stream path records one per plain
// translation, falling back to the file name where the translation has none.
int Run::readCandTranslation(const std::string& fileName, InputFile& stream,
                             CollectedTranslations& translations, bool recordNames) {
  int code = inputParser->parseTranslation(stream, translations.plain, sTokenizer.get());
  if (code == -1) {
    // Only a file that gave a translation names a system: a name for a refused file
    // would shift every later system onto the wrong name.
    auto stored = [&] {
      return translations.plain.size() + translations.meteor.size() + translations.nodes.size();
    };
    // Counted across all three kinds, since a file read by name may fill any of them.
    const size_t before = stored();
    code = inputParser->parseTranslation(stream.getName(), translations, 0);
    if (recordNames && stored() > before) recordSystemName(adjustType(fileName));
    return code;
  }
  if (recordNames) {
    for (const auto& translation : translations.plain) {
      recordSystemName(translation->sysName.empty() ? adjustType(fileName) : translation->sysName);
    }
  }
  return code;
}

int Run::readRefTranslation(InputFile& stream, CollectedTranslations& translations) {
  int code = inputParser->parseTranslation(stream, translations.plain, sTokenizer.get());
  // The last argument tells the sides apart: 1 here for a reference, 0 in readCandTranslation for
  // a candidate.
  if (code == -1) return inputParser->parseTranslation(stream.getName(), translations, 1);
  return code;
}

int Run::getDirFilenames(const std::string& dirName, std::vector<std::string>& fileNames) {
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
  // readdir returns entries in no fixed order, and files are joined in the order of this list, so
  // sorting makes the segments of both sides line up when their file names do. The order is by
  // character, so "doc10" comes before "doc2".
  std::sort(fileNames.begin(), fileNames.end());
  for (const std::string& name : fileNames) std::cerr << name << '\n';
  return 0;
}

int Run::mergeTranslations(CollectedTranslations& globalTrans,
                           CollectedTranslations& partialTrans) {
  // All three kinds are tested before any is changed, so a refusal leaves the global collection
  // untouched.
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

// Checks only the kinds of translation that the settings ask to store, then publishes the counts
// to both the corpus, for computing, and the result, for reporting.
int Run::checkTranslations() {
  unsigned sentences = 0;
  unsigned systems = 0;
  const unsigned store = settings.storeTransl;
  if ((store & PLAIN_SENTENCES) &&
      !checkGroup(candidateTr.plain, referenceTr.plain, sentences, systems)) {
    return 1;
  }
  if ((store & METEOR_WORDS) &&
      !checkGroup(candidateTr.meteor, referenceTr.meteor, sentences, systems)) {
    return 1;
  }
  if ((store & LEMETRIC_WORDS) &&
      !checkGroup(candidateTr.nodes, referenceTr.nodes, sentences, systems)) {
    return 1;
  }
  corpus.numOfSentences = sentences;
  corpus.numOfCandidates = systems;
  result.numOfSentences = sentences;
  result.numOfCandidates = systems;
  // A kind that was not read has size 0, so the maximum is the count of one that was: sizes 4, 0
  // and 0 give 4.
  result.numOfReferences = static_cast<unsigned>(
      std::max({referenceTr.plain.size(), referenceTr.meteor.size(), referenceTr.nodes.size()}));
  return 0;
}

// The calls inside need the leading "::", because this member hides the free function of the same
// name.
void Run::orderTranslations() {
  const unsigned store = settings.storeTransl;
  if (store & PLAIN_SENTENCES) {
    ::orderTranslations(referenceTr.plain, corpus.references);
    ::orderTranslations(candidateTr.plain, corpus.candidates);
  }
  if (store & METEOR_WORDS) {
    ::orderTranslations(candidateTr.meteor, corpus.meteorCandidates);
    ::orderTranslations(referenceTr.meteor, corpus.meteorReferences);
  }
  if (store & LEMETRIC_WORDS) {
    ::orderTranslations(candidateTr.nodes, corpus.leMetricCandidates);
    ::orderTranslations(referenceTr.nodes, corpus.leMetricReferences);
  }
}

// Reloaded while it is still empty, so that every METEOR metric of a run without a
// dictionary reports the failure.
const SynonymMap& Run::synonyms() {
  // Created on the first request, so a run in which nothing asks for synonyms never reads the
  // dictionary.
  if (!synonymMap) synonymMap = std::make_unique<SynonymMap>();
  if (synonymMap->empty()) {
    loadSynonyms(programDirectory() + WORDNET_FILE, WORDNET_FILE, wordStorage, *synonymMap);
  }
  return *synonymMap;
}

// The order is fixed: metrics are prepared before they give statistics, totals create the result
// entries, and the intervals add their samples to those entries. False means the sample count file
// could not be written.
bool Run::computeMTValues() {
  for (Metric* metric : metrics) metric->prepare(corpus, *this);
  computeStatistics();
  computeTotals();
  if (!computeIntervals()) return false;
  if (settings.pairedTests()) computePairedTests();
  return true;
}

// Fills one table per metric and system, with one row per segment. Tables are laid out metric by
// metric, so with 3 systems, metric 2 and system 1 are at index 2 * 3 + 1 = 7; the later steps use
// the same formula.
void Run::computeStatistics() {
  const unsigned systems = corpus.numOfCandidates;
  const unsigned segments = corpus.numOfSentences;
  statistics.clear();
  int countsOrder = 0;
  std::vector<std::unique_ptr<MetricScratch>> scratch;
  for (const Metric* metric : metrics) {
    for (unsigned j = 0; j < systems; ++j) {
      statistics.emplace_back(segments, metric->statisticsSize());
    }
    // N-grams are counted once per candidate segment, up to the largest order any metric wants,
    // and shared by all metrics. If no metric needs counts, the order stays 0 and counting is
    // skipped.
    countsOrder = std::max(countsOrder, metric->countsOrder());
    scratch.push_back(metric->newScratch());
  }
  SegmentDispatch dispatch;
  for (unsigned i = 0; i < segments; ++i) {
    for (unsigned j = 0; j < systems; ++j) {
      SegmentInput segment;
      if (settings.storeTransl & PLAIN_SENTENCES) {
        segment.cand = corpus.candidates[i][j];
        segment.refs = &corpus.references[i];
        if (countsOrder > 0) {
          dispatch.count(*segment.cand, *segment.refs, countsOrder);
          // The same dispatch object is refilled for the next system, so these counts hold only
          // for the current pass over the metrics.
          segment.counts = &dispatch;
        }
      }
      if (settings.storeTransl & METEOR_WORDS) {
        segment.meteorCand = corpus.meteorCandidates[i][j];
        segment.meteorRefs = &corpus.meteorReferences[i];
      }
      if (settings.storeTransl & LEMETRIC_WORDS) {
        segment.nodeCand = corpus.leMetricCandidates[i][j];
        segment.nodeRefs = &corpus.leMetricReferences[i];
      }
      for (size_t m = 0; m < metrics.size(); ++m) {
        metrics[m]->computeStatistics(segment, scratch[m].get(),
                                      statistics[m * systems + j].row(i));
      }
    }
  }
}

// A system's score is computed from its summed statistics, not as the mean of its segment scores.
// Clearing the old entries first also drops any samples and intervals they held.
void Run::computeTotals() {
  const unsigned systems = corpus.numOfCandidates;
  result.metrics.clear();
  std::vector<double> sums;
  for (size_t m = 0; m < metrics.size(); ++m) {
    const Metric& metric = *metrics[m];
    MetricResults& entry = result.metrics.emplace_back();
    entry.name = metric.getName();
    entry.lowerIsBetter = metric.lowerIsBetter();
    entry.systems.resize(systems);
    // Metrics differ in how many statistics they keep, so the shared buffer is resized for each
    // one.
    sums.resize(metric.statisticsSize());
    for (unsigned j = 0; j < systems; ++j) {
      const SegmentStatistics& stats = statistics[m * systems + j];
      MetricInfo& info = entry.systems[j];
      stats.sum(sums.data());
      info.MTrating = metric.score(sums.data());
      info.details = metric.details(sums.data());
      if (!result.segmentScores) continue;
      info.segmentMTratings.resize(stats.segments());
      for (size_t i = 0; i < stats.segments(); ++i) {
        info.segmentMTratings[i] = metric.segmentScore(stats.row(i));
      }
    }
  }
}

// One sample at a time: its draws, then every metric's score of every system on them.
bool Run::computeIntervals() {
  const int size = settings.bootstrapSize;
  SampleCountFile countFile;
  // Three sources in rising priority: the clock, then a fixed value when raw samples are wanted,
  // then the seed from the settings.
  unsigned seed = static_cast<unsigned>(std::time(nullptr));
  auto countFileFailed = [&countFile] {
    std::cerr << "ERROR: on writing bootstrapCount\n  " << countFile.failure() << '\n';
    return false;
  };
  if (settings.getBootstrap) {
    seed = 12345;
    if (!countFile.create("bootstrapCount")) return countFileFailed();
  }
  if (settings.hasSeed) seed = settings.seed;
  // Recorded only when samples are drawn, so that the report does not name a seed that had no
  // effect.
  if (size > 0) result.drawSeed = seed;
  const unsigned systems = corpus.numOfCandidates;
  SampleDrawer drawer(seed, corpus.numOfSentences);
  std::vector<int> counts;
  std::vector<double> sums;
  for (int sample = 0; sample < size; ++sample) {
    // One draw serves every metric and system, so the k-th sample score of one system rests on the
    // same segments as the k-th of another.
    drawer.draw(counts);
    if (settings.getBootstrap && !countFile.write(counts)) return countFileFailed();
    for (size_t m = 0; m < metrics.size(); ++m) {
      sums.resize(metrics[m]->statisticsSize());
      for (unsigned j = 0; j < systems; ++j) {
        statistics[m * systems + j].weightedSum(counts, sums.data());
        result.metrics[m].systems[j].sampleRatings.push_back(metrics[m]->score(sums.data()));
      }
    }
  }
  // A failed close also fails the run, so a count file that could not be completed is not passed
  // over in silence.
  if (settings.getBootstrap && !countFile.close()) return countFileFailed();
  // Raw sample scores take the place of the intervals in the report.
  if (size == 0 || settings.getBootstrap) return true;
  for (MetricResults& entry : result.metrics) {
    for (MetricInfo& info : entry.systems) {
      info.hasInterval = true;
      std::tie(info.lowerMTrating, info.upperMTrating) =
          intervalOf(info.sampleRatings, settings.confLevel);
    }
  }
  return true;
}

// Tests run on the statistics already computed and put their outcome into the existing result
// entries, so computeTotals must have run.
void Run::computePairedTests() {
  PairedTestPlan plan;
  plan.bootstrapSamples = settings.pairedBootstrapSize;
  plan.randomizationTrials = settings.pairedRandomizationTrials;
  plan.baseline = pairedBaseline;
  if (settings.hasSeed) plan.seed = settings.seed;
  // Taken from the plan rather than the settings, so that the plan's own default is reported when
  // the user gave no seed.
  result.pairedSeed = plan.seed;
  plan.threads = settings.threads == 0 ? availableCores() : settings.threads;
  runPairedTests(metrics, statistics, plan, result.metrics);
}
