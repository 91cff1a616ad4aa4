#include "run/run.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <tuple>

#include "input/stemmedLemmas.h"
#include "metrics/segmentEvaluator.h"
#include "run/metricConventions.h"
#include "run/streamedEvaluation.h"
#include "stats/bootstrap.h"
#include "stats/everyPair.h"
#include "stats/pairedTests.h"
#include "stats/pairwise.h"
#include "stats/runsPerSystem.h"
#include "util/diagnostics.h"
#include "util/installLayout.h"
#include "util/parallel.h"
#include "util/support.h"

namespace quorvan {

namespace {

// Both sides stored, and every translation of both as long as the first candidate.
template <class List>
void checkGroup(const List& candidates, const List& references, unsigned& sentences,
                unsigned& systems) {
  if (candidates.empty() || references.empty()) {
    throw Refusal("ERROR: No translations stored. Probably wrong input format\n");
  }
  size_t count = candidates.front()->sentences.size();
  auto sameLength = [count](const auto& tr) { return tr->sentences.size() == count; };
  if (!std::all_of(candidates.begin(), candidates.end(), sameLength) ||
      !std::all_of(references.begin(), references.end(), sameLength)) {
    std::string lines =
        "ERROR: Translations don't have the same number of sentences\n  sentences per file:";
    const char* separator = " ";
    for (const auto* list : {&candidates, &references}) {
      for (const auto& tr : *list) {
        lines += separator + ("'" + toUtf8(escapeControls(nameFromBytes(tr->source))) + "' ") +
                 std::to_string(tr->sentences.size());
        separator = ", ";
      }
    }
    throw Refusal(lines + '\n');
  }
  sentences = static_cast<unsigned>(count);
  systems = static_cast<unsigned>(candidates.size());
}

}  // namespace

Run::Run(RunSettings runSettings, std::ostream& messages, ProgressLine* progress)
    : settings(std::move(runSettings)),
      messages(messages),
      progress(progress),
      threadCount(
          std::min(settings.threads != 0 ? settings.threads : availableCores(), MAX_THREADS)),
      readContext{wordStorage,
                  wordRecords,
                  placeholders,
                  settings.storeTransl(),
                  settings.caseSensitive,
                  settings.joinDocs},
      collector(settings, threadCount, readContext, wordStorage, messages, progress) {
  ownedMetrics = makeMetricsInReportOrder(specsToBuild(settings));
  for (const auto& metric : ownedMetrics) metrics.push_back(metric.get());
  textMetrics = metrics.size();
  result.segmentScores = settings.verbose == 1;
  result.rawSamples = settings.getBootstrap;
  result.bootstrapSize = settings.bootstrapSize;
  result.pairedBootstrapSize = settings.pairedBootstrapSize;
  // With --runs, --paired-ar sizes the runs' stratified test instead.
  result.pairedRandomizationTrials = settings.runs > 0 ? 0 : settings.pairedRandomizationTrials;
}

// The translations point into the words, and the metrics into both.
Run::~Run() {
  statistics.clear();
  metrics.clear();
  corpus = Corpus{};
  input = CollectedInput{};
}

void Run::readInputFiles() {
  if (streamsInput() && evaluateStreamed()) return;
  collectInput();
  lineUp();
}

// Only where the stream prints what reading everything first prints: regular plain-text
// files of more than one window, metrics that need no more of the corpus than a window or
// are fitted on it window by window, and nothing that reads a
// segment's statistics or the corpus after the totals. Standard input cannot be read twice.
// A progress line on a terminal counts the segments streamed; one asked for wherever the
// errors go keeps its phases.
bool Run::streamsInput() const {
  if (settings.reader != ReaderKind::PLAIN || settings.dirInput || settings.joinDocs ||
      !settings.scores.empty() || !settings.importedScores.empty() || keepsSegmentStatistics() ||
      settings.progress == ProgressLine::Mode::FORCED || settings.streamWindowItems == 0) {
    return false;
  }
  if ((settings.storeTransl() & ~PLAIN_SENTENCES) != 0) return false;
  if (!std::all_of(metrics.begin(), metrics.end(), [](const Metric* metric) {
        return metric->preparesPerWindow() || metric->fitPasses() > 0;
      })) {
    return false;
  }
  const std::vector<std::string>& candidates = settings.candidateFile;
  if (candidates.empty() || settings.referenceFile.empty() ||
      std::find(candidates.begin(), candidates.end(), "-") != candidates.end()) {
    return false;
  }
  // A corpus of one window holds few sentences however it is read. A metric fitted in passes
  // has the files read again for each; that pays only where lines are short, so that holding
  // the sentences would cost more than three times their bytes.
  const StreamedEvaluation::Shape shape = StreamedEvaluation::shapeOf(
      candidates, settings.referenceFile, settings.streamWindowItems, threadCount);
  const bool fitted = std::any_of(metrics.begin(), metrics.end(), [](const Metric* metric) {
    return !metric->preparesPerWindow();
  });
  return shape.severalWindows && (shape.shortLines || !fitted);
}

// False when the stream met anything irregular, having printed nothing: the files are then
// read again from the start, and what reading them says comes as always.
bool Run::evaluateStreamed() {
  const StreamedEvaluation stream(collector, std::span(metrics.data(), textMetrics), *this,
                                  threadCount, settings.streamWindowItems);
  std::optional<StreamedTotals> streamedTotals = stream.evaluate(
      settings.candidateFile, settings.referenceFile, settings.storeTransl(), progress);
  if (!streamedTotals) return false;
  streamed = true;
  totals = std::move(streamedTotals->sums);
  streamedWarnings = std::move(streamedTotals->warnings);
  for (const std::string& path : settings.candidateFile) {
    input.systemNames.record(nameFromBytes(path));
  }
  takeSystemNames();
  corpus.numOfSentences = static_cast<unsigned>(streamedTotals->segments);
  corpus.numOfCandidates = static_cast<unsigned>(settings.candidateFile.size());
  result.numOfSentences = corpus.numOfSentences;
  result.numOfCandidates = corpus.numOfCandidates;
  result.numOfReferences = static_cast<unsigned>(settings.referenceFile.size());
  finishSystemNames();
  return true;
}

void Run::collectInput() {
  placeholders.word = wordStorage.addWord(adjustType("##defWord##"));
  placeholders.meteorWord = wordRecords.meteorWord(placeholders.word, placeholders.word);
  SimpleWord p = placeholders.word;
  placeholders.node = wordRecords.node(p, p, p, p, p, std::vector<LEMetricWord*>{});
  collector.collect(input);
  if (settings.stemsMeteorLemmas()) stemMeteorLemmas();
}

// The metric is prepared on the references alone, each its own segment, as NIST weighs by them.
Run::PairwiseMatrix Run::computePairwise() {
  collectInput();
  if (input.candidates.plain.empty() || input.references.plain.empty()) {
    throw Refusal("ERROR: No translations stored. Probably wrong input format\n");
  }
  std::vector<const SentenceBlock<SimpleWord>*> hyps;
  std::vector<const SentenceBlock<SimpleWord>*> refs;
  for (const auto& sentence : input.candidates.plain.front()->sentences) hyps.push_back(&sentence);
  for (const auto& sentence : input.references.plain.front()->sentences) refs.push_back(&sentence);
  corpus.references.reserve(refs.size(), 1);
  for (const auto* ref : refs) corpus.references.add({ref});
  corpus.candidates = corpus.references;
  corpus.numOfSentences = static_cast<unsigned>(refs.size());
  corpus.numOfCandidates = 1;
  Metric& metric = *metrics.front();
  metric.prepare(corpus, *this);
  PairwiseMatrix matrix{std::vector<double>(hyps.size() * refs.size()), hyps.size(), refs.size()};
  pairwiseScores(metric, hyps, refs, threadCount, matrix.values.data());
  return matrix;
}

// METEOR's translations made from the plain ones, a word's Snowball stem as its lemma.
void Run::stemMeteorLemmas() {
  SnowballStemmer stemmer(settings.stemLanguage());
  StemmedLemmas lemmas(stemmer, wordStorage, wordRecords);
  for (CollectedTranslations* side : {&input.candidates, &input.references}) {
    for (const auto& plain : side->plain) side->meteor.push_back(lemmas.convert(*plain));
  }
}

void Run::readTexts(const std::vector<TextStream>& candidates,
                    const std::vector<TextStream>& references) {
  const size_t streams = candidates.size() + references.size();
  auto streamAt = [&](size_t k) -> const TextStream& {
    return k < candidates.size() ? candidates[k] : references[k - candidates.size()];
  };
  std::vector<std::unique_ptr<TranslationSimpleWords>> read(streams);
  std::vector<TextStore> texts(streams);
  parallelFor(threadCount, streams, [&](size_t k) {
    const TextStream& stream = streamAt(k);
    auto translation = std::make_unique<TranslationSimpleWords>();
    translation->source = stream.name;
    const std::unique_ptr<SentenceTokenizer> tokenizer = collector.makeTokenizer(texts[k]);
    string_T line;
    for (std::string_view segment : stream.segments) {
      line.clear();
      if (!decodeUtf8(segment, line)) {
        throw Refusal("ERROR: A segment of '" + stream.name + "' is not valid UTF-8\n");
      }
      tokenizer->parseSentence(line, *translation);
    }
    read[k] = std::move(translation);
  });
  for (size_t k = 0; k < streams; ++k) {
    input.texts.push_back(std::move(texts[k]));
    if (k < candidates.size()) {
      input.systemNames.record(adjustType(streamAt(k).name));
      input.candidates.plain.push_back(std::move(read[k]));
    } else {
      input.references.plain.push_back(std::move(read[k]));
    }
  }
  lineUp();
}

void Run::readPlainFile(const std::string& path,
                        const std::function<void(stringView_T, SentenceTokenizer&)>& onLine) {
  InputFile file;
  if (!file.open(path)) {
    const std::string why = file.failure().empty() ? "" : " (" + file.failure() + ")";
    throw Refusal("ERROR: Cannot read '" + path + "'" + why + "\n");
  }
  const std::unique_ptr<SentenceTokenizer> tokenizer =
      collector.makeTokenizer(input.texts.emplace_back());
  try {
    file.forEachLine([&](stringView_T line) { onLine(line, *tokenizer); });
  } catch (const InputReadError& error) {
    throw Refusal("ERROR: Cannot read '" + path + "': " + error.detail() + "\n");
  }
}

// Both sides' translations become the corpus, with the systems named.
void Run::lineUp() {
  takeSystemNames();
  checkTranslations();
  orderTranslations();
  finishSystemNames();
}

void Run::takeSystemNames() {
  result.systemNames = std::move(input.systemNames.names);
  result.maxSystemNameLength = input.systemNames.longest;
  warnOfSameNames();
}

// Once the systems are counted: --names, the imported scores and the baseline.
void Run::finishSystemNames() {
  const std::vector<string_T> inputNames = result.systemNames;
  if (settings.runs > 0) nameRuns();
  applySystemNames();
  readImportedScores(inputNames);
  if (settings.runs > 0) {
    groupRuns();
  } else {
    choosePairedBaseline();
  }
}

// With --names, a name per system: its runs are named NAME.1, NAME.2 and so on wherever a run
// stands alone (totals, segments, imported scores).
void Run::nameRuns() {
  const size_t runs = settings.runs;
  if (corpus.numOfCandidates % runs != 0) {
    throw Refusal("ERROR: --runs " + std::to_string(runs) + " needs a multiple of " +
                  std::to_string(runs) + " candidate systems, not " +
                  std::to_string(corpus.numOfCandidates) + '\n');
  }
  const std::vector<std::string> given = settings.systemNames;
  if (given.empty()) return;
  const size_t systems = corpus.numOfCandidates / runs;
  if (given.size() != systems) {
    throw Refusal("ERROR: --names gives " + std::to_string(given.size()) + " names for " +
                  std::to_string(systems) + " systems of " + std::to_string(runs) + " runs\n");
  }
  settings.systemNames.clear();
  for (const std::string& name : given) {
    if (std::count(given.begin(), given.end(), name) > 1) {
      throw Refusal("ERROR: --names gives '" + toUtf8(escapeControls(adjustType(name))) +
                    "' twice\n");
    }
    runSystemNames.push_back(adjustType(name));
    for (size_t r = 1; r <= runs; ++r)
      settings.systemNames.push_back(name + '.' + std::to_string(r));
  }
}

// Consecutive candidates are the runs of one system, named as given or by its first run.
void Run::groupRuns() {
  const size_t runs = settings.runs;
  RunsResult& grouped = result.runs.emplace();
  grouped.runs = runs;
  grouped.resamples = settings.runsResamples();
  grouped.shuffles = settings.runsShuffles();
  grouped.systemNames = runSystemNames;
  for (size_t first = 0; runSystemNames.empty() && first < corpus.numOfCandidates; first += runs) {
    grouped.systemNames.push_back(result.systemNames[first]);
  }
  if (!settings.hasBaseline) return;
  const auto& names = grouped.systemNames;
  const auto found = std::find(names.begin(), names.end(), adjustType(settings.baselineName));
  if (found == names.end()) {
    throw Refusal("ERROR: Unknown baseline " + settings.baselineName + '\n');
  }
  grouped.baseline = static_cast<size_t>(found - names.begin());
}

void Run::applySystemNames() {
  const std::vector<std::string>& given = settings.systemNames;
  if (given.empty()) return;
  if (given.size() != corpus.numOfCandidates) {
    throw Refusal("ERROR: --names gives " + std::to_string(given.size()) + " names for " +
                  std::to_string(corpus.numOfCandidates) + " candidate systems\n");
  }
  result.systemNames.clear();
  result.maxSystemNameLength = 0;
  for (const std::string& name : given) {
    if (std::count(given.begin(), given.end(), name) > 1) {
      throw Refusal("ERROR: --names gives '" + toUtf8(escapeControls(adjustType(name))) +
                    "' twice\n");
    }
    result.systemNames.push_back(adjustType(name));
    result.maxSystemNameLength =
        std::max(result.maxSystemNameLength, result.systemNames.back().size());
  }
}

// Matched to the candidates by the names the input gave them, then by --names.
void Run::readImportedScores(const std::vector<string_T>& candidateNames) {
  std::vector<ImportedScoreTable> tables;
  CandidateSystems candidates{{}, settings.systemNames};
  for (const string_T& name : candidateNames) candidates.paths.push_back(toUtf8(name));
  for (const ScoresRequest& request : settings.scores) {
    tables.push_back(readScoreFiles(request, candidates, corpus.numOfSentences));
  }
  tables.insert(tables.end(), settings.importedScores.begin(), settings.importedScores.end());
  for (ImportedScoreTable& table : tables) {
    // Results, pairs and the human-agreement curves are found by the metric's name.
    const string_T name = adjustType(table.name);
    for (const Metric* metric : metrics) {
      if (metric->getName() == name) {
        throw Refusal("ERROR: Cannot use the scores for '" + toUtf8(escapeControls(name)) +
                      "'\n  the run has a metric of that name already\n");
      }
    }
    auto metric = std::make_unique<ImportedScores>(table.name, table.lowerIsBetter,
                                                   std::move(table.scores), table.digest);
    importedMetrics.push_back(metric.get());
    metrics.push_back(metric.get());
    ownedMetrics.push_back(std::move(metric));
  }
}

// Systems with one name can be told apart only by their order in the report (and
// --baseline takes the first). SGML documents of one system share its name by design.
void Run::warnOfSameNames() const {
  // --names replaces them, and refuses a name given twice.
  if ((settings.fileFormat & MTEVAL_FORMAT) || !settings.systemNames.empty()) return;
  const std::vector<string_T>& names = result.systemNames;
  for (size_t j = 1; j < names.size(); ++j) {
    const auto end = names.begin() + static_cast<std::ptrdiff_t>(j);
    const auto first = std::find(names.begin(), end, names[j]);
    if (first == end) continue;
    messages << "Warning: candidate systems " << (first - names.begin() + 1) << " and " << j + 1
             << " are both named '" << toUtf8(escapeControls(names[j])) << "'\n";
  }
}

void Run::choosePairedBaseline() {
  if (!settings.pairedTests()) return;
  if (corpus.numOfCandidates < 2) {
    throw Refusal("ERROR: A paired test needs at least two candidate systems\n");
  }
  if (!settings.hasBaseline) return;
  const auto& names = result.systemNames;
  const auto found = std::find(names.begin(), names.end(), nameFromBytes(settings.baselineName));
  if (found == names.end()) {
    throw Refusal("ERROR: Unknown baseline " +
                  toUtf8(escapeControls(nameFromBytes(settings.baselineName))) + '\n');
  }
  pairedBaseline = static_cast<size_t>(found - names.begin());
}

void Run::checkTranslations() {
  unsigned sentences = 0;
  unsigned systems = 0;
  const unsigned store = settings.storeTransl();
  if (store & PLAIN_SENTENCES) {
    checkGroup(input.candidates.plain, input.references.plain, sentences, systems);
  }
  if (store & METEOR_WORDS) {
    checkGroup(input.candidates.meteor, input.references.meteor, sentences, systems);
  }
  if (store & LEMETRIC_WORDS) {
    checkGroup(input.candidates.nodes, input.references.nodes, sentences, systems);
  }
  corpus.numOfSentences = sentences;
  corpus.numOfCandidates = systems;
  result.numOfSentences = sentences;
  result.numOfCandidates = systems;
  result.numOfReferences =
      static_cast<unsigned>(std::max({input.references.plain.size(), input.references.meteor.size(),
                                      input.references.nodes.size()}));
}

void Run::orderTranslations() {
  const unsigned store = settings.storeTransl();
  if (store & PLAIN_SENTENCES) {
    quorvan::orderTranslations(input.references.plain, corpus.references);
    quorvan::orderTranslations(input.candidates.plain, corpus.candidates);
    corpus.tableForms(collector.textForms().forms.size());
  }
  if (store & METEOR_WORDS) {
    quorvan::orderTranslations(input.candidates.meteor, corpus.meteorCandidates);
    quorvan::orderTranslations(input.references.meteor, corpus.meteorReferences);
  }
  if (store & LEMETRIC_WORDS) {
    quorvan::orderTranslations(input.candidates.nodes, corpus.leMetricCandidates);
    quorvan::orderTranslations(input.references.nodes, corpus.leMetricReferences);
  }
}

std::string Run::referenceSource(size_t reference) const {
  const vectTr& plain = input.references.plain;
  return reference < plain.size() ? plain[reference]->source : std::string();
}

// Reloaded while it is still empty, so that every METEOR metric of a run without a
// dictionary reports the failure.
const SynonymMap& Run::synonyms() {
  if (!synonymMap) synonymMap = std::make_unique<SynonymMap>();
  if (synonymMap->empty()) {
    // Installed under share/, or beside a build tree. A message names the place read as
    // the program names it, and on a detail line every place tried as it resolves.
    const std::vector<DataPlace> places = dataPlaces(programDirectory(), "wncze.xml");
    const DataPlace* found = firstExisting(places);
    const DataPlace& place = found != nullptr ? *found : places.back();
    std::string tried;
    for (const DataPlace& candidate : places) {
      tried += (tried.empty() ? "looked for " : ", then ") + candidate.resolved;
      if (&candidate == &place) break;
    }
    loadSynonyms(place.resolved, place.given, wordStorage, *synonymMap, messages, tried);
  }
  return *synonymMap;
}

void Run::computeMTValues() {
  if (streamed) {
    if (!streamedWarnings.empty()) messages << streamedWarnings << std::flush;
  } else {
    for (Metric* metric : metrics) metric->prepare(corpus, *this);
    computeStatistics();
  }
  computeTotals();
  if (settings.runs > 0) {
    computeRuns();
    return;
  }
  computeIntervals();
  if (settings.pairedTests()) computePairedTests();
}

bool Run::keepsSegmentStatistics() const {
  return result.segmentScores || settings.bootstrapSize > 0 || settings.pairedTests() ||
         settings.runs > 0 || settings.analysis.wanted();
}

// Only the totals are kept when nothing reads a segment's statistics after them.
void Run::computeStatistics() {
  const std::span<Metric* const> fromText(metrics.data(), textMetrics);
  const SegmentEvaluator evaluator(fromText, collector.textForms().formOfReported);
  const bool keep = keepsSegmentStatistics();
  if (keep) {
    statistics =
        evaluator.evaluateCorpus(corpus, settings.storeTransl(), threadCount, messages, progress);
  } else {
    totals = evaluator.sumCorpus(corpus, settings.storeTransl(), threadCount, messages, progress);
  }
  for (const ImportedScores* imported : importedMetrics) {
    for (size_t j = 0; j < corpus.numOfCandidates; ++j) {
      SegmentStatistics own(corpus.numOfSentences, imported->statisticsSize());
      for (size_t i = 0; i < corpus.numOfSentences; ++i) imported->fillStatistics(j, i, own.row(i));
      if (keep) {
        statistics.push_back(std::move(own));
      } else {
        own.sum(totals.emplace_back(own.getWidth()).data());
      }
    }
  }
}

// Each system's sums in segment order, whatever the number of threads.
void Run::computeTotals() {
  const unsigned systems = corpus.numOfCandidates;
  result.metrics.clear();
  for (const Metric* metric : metrics) {
    MetricResults& entry = result.metrics.emplace_back();
    entry.name = metric->getName();
    entry.lowerIsBetter = metric->lowerIsBetter();
    entry.systems.resize(systems);
  }
  const size_t pairs = metrics.size() * systems;
  parallelFor(threadCount, pairs, [&](size_t k) {
    const Metric& metric = *metrics[k / systems];
    MetricInfo& info = result.metrics[k / systems].systems[k % systems];
    std::vector<double> sums(metric.statisticsSize());
    if (statistics.empty()) {
      sums = totals[k];
    } else {
      statistics[k].sum(sums.data());
    }
    info.MTrating = metric.score(sums.data());
    info.details = metric.details(sums.data());
    if (result.segmentScores) info.segmentMTratings.resize(statistics[k].segments());
  });
  if (!result.segmentScores) return;
  const size_t segments = corpus.numOfSentences;
  parallelChunks(threadCount, pairs * segments, 4096, [&](size_t begin, size_t end, unsigned) {
    for (size_t k = begin; k < end; ++k) {
      const size_t pair = k / segments;
      const size_t i = k % segments;
      result.metrics[pair / systems].systems[pair % systems].segmentMTratings[i] =
          metrics[pair / systems]->segmentScore(statistics[pair].row(i));
    }
  });
}

// The draws follow one random sequence, sample after sample, and are kept for a batch of
// samples at a time; the batch's samples are then scored on every thread. A sample's
// sums still run in segment order.
void Run::computeIntervals() {
  const int size = settings.bootstrapSize;
  SampleCountFile countFile;
  unsigned seed = static_cast<unsigned>(std::time(nullptr));
  auto countFileFailed = [&countFile] {
    throw Refusal("ERROR: on writing bootstrapCount\n  " + countFile.failure() + '\n');
  };
  if (settings.getBootstrap) {
    seed = 12345;
    if (!countFile.create("bootstrapCount")) countFileFailed();
  }
  if (settings.hasSeed) seed = settings.seed;
  if (size > 0) result.drawSeed = seed;
  const unsigned systems = corpus.numOfCandidates;
  const size_t segments = corpus.numOfSentences;
  const size_t pairs = metrics.size() * systems;
  for (MetricResults& entry : result.metrics) {
    for (MetricInfo& info : entry.systems) info.sampleRatings.resize(size > 0 ? size : 0);
  }
  constexpr size_t BATCH_DRAWS = size_t{1} << 22;
  const size_t batch =
      std::clamp<size_t>(BATCH_DRAWS / std::max<size_t>(segments, 1), 1, std::max(size, 1));
  SampleDrawer drawer(seed, corpus.numOfSentences);
  if (progress != nullptr && size > 0) progress->phase("samples", static_cast<size_t>(size));
  std::vector<std::vector<int>> counts(batch);
  std::vector<std::vector<double>> workerSums(workersFor(threadCount, batch * pairs));
  for (size_t first = 0; first < static_cast<size_t>(std::max(size, 0)); first += batch) {
    const size_t drawn = std::min(batch, static_cast<size_t>(size) - first);
    for (size_t s = 0; s < drawn; ++s) {
      drawer.draw(counts[s]);
      if (settings.getBootstrap && !countFile.write(counts[s])) countFileFailed();
    }
    parallelForWorkers(threadCount, drawn * pairs, [&](size_t k, unsigned worker) {
      const size_t s = k / pairs;
      const size_t pair = k % pairs;
      const Metric& metric = *metrics[pair / systems];
      std::vector<double>& sums = workerSums[worker];
      sums.resize(metric.statisticsSize());
      statistics[pair].weightedSum(counts[s], sums.data());
      result.metrics[pair / systems].systems[pair % systems].sampleRatings[first + s] =
          metric.score(sums.data());
    });
    if (progress != nullptr) progress->advance(drawn);
  }
  if (settings.getBootstrap && !countFile.close()) countFileFailed();
  // Raw sample scores take the place of the intervals in the report.
  if (size == 0 || settings.getBootstrap) return;
  parallelFor(threadCount, pairs, [&](size_t k) {
    MetricInfo& info = result.metrics[k / systems].systems[k % systems];
    info.hasInterval = true;
    std::tie(info.lowerMTrating, info.upperMTrating) =
        intervalOf(info.sampleRatings, settings.confLevel);
  });
}

// On a handful of segments a resample can take only a few forms, so neither test can tell
// much; the run still reports both, with this said once per test.
void Run::warnOfLittlePower() const {
  constexpr unsigned FEWEST_SEGMENTS = 10;
  const unsigned segments = corpus.numOfSentences;
  if (segments >= FEWEST_SEGMENTS) return;
  const std::string count = std::to_string(segments) + (segments == 1 ? " segment" : " segments");
  if (settings.pairedBootstrapSize > 0) {
    messages << "Warning: the paired bootstrap has little power on " << count
             << " (fewer than 10)\n";
  }
  if (settings.pairedRandomizationTrials > 0) {
    messages << "Warning: approximate randomization has little power on " << count
             << " (fewer than 10)\n";
  }
}

void Run::computePairedTests() {
  warnOfLittlePower();
  PairedTestPlan plan;
  plan.bootstrapSamples = settings.pairedBootstrapSize;
  plan.randomizationTrials = settings.pairedRandomizationTrials;
  plan.baseline = pairedBaseline;
  if (settings.hasSeed) plan.seed = settings.seed;
  result.pairedSeed = plan.seed;
  plan.threads = threadCount;
  plan.progress = progress;
  runPairedTests(metrics, statistics, plan, result.metrics);
  if (!settings.pairedAll) return;
  EveryPairPlan everyPair{plan, settings.correction, settings.alpha};
  result.comparisons = runEveryPair(metrics, statistics, everyPair);
  result.correction = settings.correction;
  result.alpha = settings.alpha;
  result.humanAgreement = settings.humanAgreement;
}

// The runs' draws come from the paired tests' seed, as the stratified test is one of them.
void Run::computeRuns() {
  RunsResult& grouped = *result.runs;
  RunsPlan plan;
  plan.runs = grouped.runs;
  plan.bootstrapSamples = grouped.resamples;
  plan.shuffles = grouped.systemNames.size() > 1 ? grouped.shuffles : 0;
  plan.baseline = grouped.baseline;
  if (settings.hasSeed) plan.seed = settings.seed;
  result.pairedSeed = plan.seed;
  plan.threads = threadCount;
  grouped.metrics = evaluateRuns(metrics, statistics, plan);
  if (!settings.pairedAll || plan.shuffles == 0) return;
  std::vector<std::vector<double>> means(metrics.size());
  for (size_t m = 0; m < metrics.size(); ++m) {
    for (const SystemRuns& system : grouped.metrics[m]) means[m].push_back(system.mean);
  }
  grouped.pairs = everyPairOfRuns(metrics, statistics, plan, means);
  grouped.correction = settings.correction;
  for (std::vector<RunsPair>& family : grouped.pairs) {
    std::vector<double> raw;
    for (const RunsPair& pair : family) raw.push_back(pair.p);
    const std::vector<double> adjusted = adjustPValues(raw, settings.correction);
    for (size_t k = 0; k < family.size(); ++k) family[k].adjustedP = adjusted[k];
  }
}

}  // namespace quorvan
