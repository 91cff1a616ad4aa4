#include "api/scorer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "cli/options.h"
#include "metrics/metricRegistry.h"
#include "metrics/nist.h"
#include "metrics/segmentEvaluator.h"
#include "run/settingsValidation.h"
#include "run/signature.h"
#include "stats/pairwise.h"
#include "text/corpus.h"
#include "text/textStore.h"
#include "tokenizers/segmentTokenizer.h"
#include "tokenizers/tokenizerRegistry.h"
#include "tokenizers/tokenizerResources.h"
#include "util/diagnostics.h"
#include "util/parallel.h"
#include "util/sha256.h"
#include "util/support.h"
#include "util/version.h"
#include "writers/jsonReport.h"

namespace quorvan {

namespace {

[[noreturn]] void refuse(std::string message) {
  while (!message.empty() && message.back() == '\n') message.pop_back();
  throw Refusal(message + '\n');
}

// Where the command line would warn and fall back to a default sample count or level, a
// caller is refused: it asked for something else, and must not get a default in silence.
void refuseBootstrapSettings(const std::string& samples, const std::optional<std::string>& level) {
  constexpr int MAX_SAMPLES = 1000000;
  const int count = strToInt(samples);
  if (count < 0 || count > MAX_SAMPLES) {
    refuse("ERROR: conf must be a number of bootstrap samples from 0 to " +
           std::to_string(MAX_SAMPLES) + " (-conf)");
  }
  if (!level) return;
  char* end = nullptr;
  const double value = std::strtod(level->c_str(), &end);
  if (end == level->c_str() || *end != '\0' || !(value > 0 && value < 1)) {
    refuse("ERROR: confidence_level must be a number in (0, 1) (-cl)");
  }
  if (count == 0) refuse("ERROR: confidence_level needs bootstrap samples (conf of 1 or more)");
}

// Applies an option row as the command line would with that value; whatever the row
// prints (a refusal, or a warning that it would go on despite) refuses the settings.
void applyOption(RunSettings& settings, const char* form, const std::optional<std::string>& value) {
  const Option* option = findOption(form);
  std::vector<const char*> values;
  if (value) values.push_back(value->c_str());
  std::ostringstream messages;
  const ScanStep step = option->applyTo(settings, values, messages);
  if (step != ScanStep::CONTINUE || !messages.str().empty()) refuse(messages.str());
}

// The metrics that read the tree layer, which only the converter's files give. Their short
// forms are words too, and name them as well.
bool readsTreeLayer(const MetricRow& row) {
  return (row.translationKind & (METEOR_WORDS | LEMETRIC_WORDS)) != 0;
}

const MetricRow* treeLayerRowNamed(std::string_view name) {
  for (const MetricRow& row : metricRows()) {
    if (!readsTreeLayer(row)) continue;
    const bool shortName = row.rank == ReportRank::TREE_NODE && name == row.shortForm + 1;
    if (name == row.pythonName || shortName) return &row;
  }
  return nullptr;
}

std::string textMetricNames() {
  std::string names;
  for (const MetricRow& row : metricRows()) {
    if (readsTreeLayer(row)) continue;
    if (!names.empty()) names += ", ";
    names += row.pythonName;
  }
  return names;
}

// Adds the metric that a setting such as "bleu:1-2" names, as its option would.
void addMetric(RunSettings& settings, const std::string& setting) {
  const size_t colon = setting.find(':');
  const std::string name = setting.substr(0, colon);
  if (treeLayerRowNamed(name) != nullptr) {
    refuse("ERROR: " + name + " needs tree-layer input (-LDR), which text does not have");
  }
  const MetricRow* row = metricRowByPythonName(name);
  if (row == nullptr) {
    refuse("ERROR: Unknown metric '" + name + "' (the metrics: " + textMetricNames() + ")");
  }
  if (colon != std::string::npos && !row->takesArgument) {
    refuse("ERROR: " + name + " takes no value");
  }
  MetricSpec metricSpec{
      row->kind, colon == std::string::npos ? row->defaultArgument : setting.substr(colon + 1)};
  try {
    makeMetric(metricSpec);
  } catch (const Refusal& refusal) {
    refuse(refusal.lines());
  }
  settings.metrics.push_back(std::move(metricSpec));
}

// The settings the command line would make of the scorer's.
RunSettings runSettingsOf(const ScorerSettings& given) {
  RunSettings settings;
  if (given.caseSensitive) applyOption(settings, "-s", std::nullopt);
  if (given.unicodeLowercase) applyOption(settings, "--unicode-lowercase", std::nullopt);
  if (given.tokenizer) {
    // A tokenizer of its own option (-T) is named by its name alone.
    const TokenizerRow* row = findTokenizer(*given.tokenizer);
    if (row != nullptr && row->option != nullptr && !isTokenizerName(row->name)) {
      applyOption(settings, row->option, std::nullopt);
    } else {
      applyOption(settings, "--tokenizer", given.tokenizer);
    }
  }
  if (given.threads) applyOption(settings, "--threads", given.threads);
  if (given.seed) applyOption(settings, "--seed", given.seed);
  for (const auto& [option, value] : given.options) {
    // Only the long options that change how segments are scored: no files, no report.
    if (option.rfind("--", 0) != 0 || findOption(option.c_str()) == nullptr ||
        findOption(option.c_str())->help == nullptr) {
      refuse("ERROR: Unknown option " + option);
    }
    applyOption(settings, option.c_str(), value);
  }
  for (const std::string& metric : given.metrics) addMetric(settings, metric);
  if (const auto refusal = validateSettings(settings, InputSource::TEXT)) {
    refuse(refusal->refusal.lines());
  }
  return settings;
}

// The reference sets as a run reads text streams, named by their place.
std::vector<Run::TextStream> namedReferences(const std::vector<TextSegments>& references) {
  std::vector<Run::TextStream> streams;
  for (size_t r = 0; r < references.size(); ++r) {
    streams.push_back(Run::TextStream{"references[" + std::to_string(r) + "]", references[r]});
  }
  return streams;
}

// Every stream as long as the first reference; at least one reference.
void checkLengths(const std::vector<Run::TextStream>& systems,
                  const std::vector<TextSegments>& references) {
  if (references.empty()) refuse("ERROR: Reference translation(s) are missing");
  const size_t count = references.front().size();
  const bool same =
      std::all_of(systems.begin(), systems.end(),
                  [count](const Run::TextStream& s) { return s.segments.size() == count; }) &&
      std::all_of(references.begin(), references.end(),
                  [count](const TextSegments& r) { return r.size() == count; });
  if (same) return;
  std::string message =
      "ERROR: Translations don't have the same number of sentences\n  sentences per stream:";
  const char* separator = " ";
  for (const Run::TextStream& system : systems) {
    message += separator + ("'" + toUtf8(escapeControls(adjustType(system.name))) + "' ") +
               std::to_string(system.segments.size());
    separator = ", ";
  }
  for (size_t r = 0; r < references.size(); ++r) {
    message += separator + ("references[" + std::to_string(r) + "] ") +
               std::to_string(references[r].size());
    separator = ", ";
  }
  refuse(message);
}

// What NIST's prepare may ask of the scorer: its words and threads; there is no synonym
// dictionary without tree-layer input.
class ScorerResources : public RunResources {
 public:
  ScorerResources(WordStorage& storage, unsigned threadCount)
      : storage(storage), threadCount(threadCount) {}
  const SynonymMap& synonyms() override {
    throw std::logic_error("no synonym dictionary without tree-layer input");
  }
  WordStorage& words() override { return storage; }
  unsigned threads() const override { return threadCount; }

 private:
  WordStorage& storage;
  unsigned threadCount;
};

// The texts a worker keeps for chrF before it starts afresh, in code points.
constexpr size_t KEPT_TEXT_BOUND = size_t{1} << 20;

}  // namespace

// What one thread needs to score segments given as text: the tokenizer, the sentences
// and texts it keeps, the segment's references, the n-gram counts, every metric's scratch
// and a row of statistics.
struct Scorer::Worker {
  explicit Worker(Scorer& scorer)
      : scorer(scorer),
        ownWords(scorer.nistMetrics.empty() ? std::make_unique<WordStorage>() : nullptr),
        tokenizer(scorer.makeTokenizer(words(), texts)),
        lane(scorer.evaluator->newWorker()),
        row(scorer.width) {}

  // Only NIST weighs words across segments, by the words its references were fitted with;
  // the other metrics compare the words of one segment, so a worker interns them in a
  // storage of its own that goes with its sentences, and a long-lived scorer stays bounded.
  WordStorage& words() { return ownWords ? *ownWords : scorer.words; }

  // The sentence lives until the worker starts afresh.
  const SentenceBlock<SimpleWord>& read(std::string_view segment) {
    line.clear();
    if (!decodeUtf8(segment, line)) refuse("ERROR: A segment is not valid UTF-8");
    keptUnits += line.size();
    return tokenizer->parseSentence(line, *sentences);
  }
  // Every metric's statistics of the candidate against refs, side by side in row; the
  // warnings of segments given as text go nowhere.
  void compute(const SentenceBlock<SimpleWord>& cand) {
    const SentenceBlock<SimpleWord>* formCand = &cand;
    formRefs = refs;
    for (size_t form = 0; form < scorer.forms.forms.size(); ++form) {
      const vectSb segmentRefs(formRefs);
      SegmentInput segment;
      segment.cand = formCand;
      segment.refs = &segmentRefs;
      scorer.evaluator->evaluate(
          segment, lane, 0, [&](size_t m) { return row.data() + scorer.columns[m].first; }, form);
      // The next form of each sentence is linked from this one.
      formCand = formCand->otherForm;
      for (auto& ref : formRefs) ref = ref->otherForm;
    }
    lane.warnings.clear();
  }
  // Past the bound the kept sentences and texts go, and with them the scratch: chrF knows
  // the texts it last read by their address, which a new text could take.
  void endSegment() {
    refs.clear();
    if (keptUnits < KEPT_TEXT_BOUND) return;
    sentences = std::make_unique<TranslationSimpleWords>();
    texts = TextStore();
    if (ownWords) {
      ownWords = std::make_unique<WordStorage>();
      tokenizer = scorer.makeTokenizer(*ownWords, texts);
    }
    keptUnits = 0;
    scorer.evaluator->resetScratch(lane);
  }

  Scorer& scorer;
  std::unique_ptr<WordStorage> ownWords;  // null: the scorer's words, which NIST's weights use
  TextStore texts;
  std::unique_ptr<TranslationSimpleWords> sentences = std::make_unique<TranslationSimpleWords>();
  size_t keptUnits = 0;
  std::unique_ptr<SentenceTokenizer> tokenizer;
  string_T line;
  std::vector<const SentenceBlock<SimpleWord>*> refs;
  std::vector<const SentenceBlock<SimpleWord>*> formRefs;
  SegmentEvaluator::Worker lane;
  std::vector<double> row;
};

Scorer::Scorer(ScorerSettings scorerSettings) : given(std::move(scorerSettings)) {
  settings = runSettingsOf(given);
  reportIndex = reportPlaces(settings.metrics);
  forms = planTextForms(settings);
  tokenizerResources = std::make_unique<TokenizerResources>(
      SentencePieceModelLookup::fromEnvironment(settings.spmModel));
  std::vector<size_t> formOfMetric;
  for (size_t m = 0; m < settings.metrics.size(); ++m) {
    formOfMetric.push_back(forms.formOfReported[reportIndex[m]]);
  }
  for (const MetricSpec& metricSpec : specsToBuild(settings)) {
    Metric* metric = ownedMetrics.emplace_back(makeMetric(metricSpec)).get();
    metrics.push_back(metric);
    columns.push_back(Layout{toUtf8(metric->getName()), metric->lowerIsBetter(), width,
                             metric->statisticsSize()});
    width += metric->statisticsSize();
    if (auto* nist = dynamic_cast<Nist*>(metric)) nistMetrics.push_back(nist);
  }
  threadCount = std::min(settings.threads != 0 ? settings.threads : availableCores(), MAX_THREADS);
  evaluator = std::make_unique<SegmentEvaluator>(metrics, formOfMetric);
  // A tokenizer whose model cannot be loaded refuses the scorer now.
  TextStore probe;
  makeTokenizer(words, probe);
}

std::unique_ptr<SentenceTokenizer> Scorer::makeTokenizer(WordStorage& into, TextStore& texts) {
  std::vector<std::unique_ptr<SentenceTokenizer>> tokenizers;
  for (size_t k = 0; k < forms.forms.size(); ++k) {
    tokenizers.push_back(
        makeFormTokenizer(forms.forms[k], forms.store[k], into, texts, tokenizerResources.get()));
  }
  if (tokenizers.size() == 1) return std::move(tokenizers.front());
  return std::make_unique<FormsTokenizer>(&into, std::move(tokenizers));
}

Scorer::~Scorer() = default;

std::vector<std::vector<CorpusScore>> Scorer::corpus(
    const std::vector<Run::TextStream>& systems, const std::vector<TextSegments>& references,
    const std::string& samples, const std::optional<std::string>& level) const {
  checkLengths(systems, references);
  checkReferenceCount(references.size());
  if (systems.empty()) return {};
  if (references.front().empty()) refuse("ERROR: No segments to score");
  refuseBootstrapSettings(samples, level);
  RunSettings runSettings = settings;
  applyOption(runSettings, "-conf", samples);
  if (level) applyOption(runSettings, "-cl", level);
  const std::vector<Run::TextStream> referenceStreams = namedReferences(references);
  // The streams were checked above, and a scorer runs no paired test and writes no file:
  // nothing is left that could refuse the run or warn.
  std::ostringstream messages;
  Run run(std::move(runSettings), messages);
  try {
    run.readTexts(systems, referenceStreams);
    run.computeMTValues();
  } catch (const Refusal& refusal) {
    throw std::logic_error("the run of segments given as text failed: " + refusal.lines());
  }
  const RunResult& result = run.getResult();
  const std::string signature = runSignature(run.getSettings(), run.getMetrics(), result);
  std::vector<std::vector<CorpusScore>> scores(systems.size());
  for (size_t j = 0; j < systems.size(); ++j) {
    for (size_t m = 0; m < metrics.size(); ++m) {
      const MetricResults& entry = result.metrics[reportIndex[m]];
      const MetricInfo& info = entry.systems[j];
      CorpusScore& score = scores[j].emplace_back();
      score.metric = toUtf8(entry.name);
      score.lowerIsBetter = entry.lowerIsBetter;
      score.score = info.MTrating;
      if (info.hasInterval) score.interval.emplace(info.lowerMTrating, info.upperMTrating);
      score.details = info.details;
      score.signature = signature;
    }
  }
  return scores;
}

std::string Scorer::pairedTests(const std::vector<Run::TextStream>& systems,
                                const std::vector<TextSegments>& references,
                                const PairedRequest& request) const {
  checkLengths(systems, references);
  if (references.front().empty()) refuse("ERROR: No segments to score");
  RunSettings runSettings = settings;
  if (request.bootstrapSamples) applyOption(runSettings, "--paired-bs", request.bootstrapSamples);
  if (request.randomizationTrials) {
    applyOption(runSettings, "--paired-ar", request.randomizationTrials);
  }
  if (request.baseline) applyOption(runSettings, "--baseline", request.baseline);
  if (request.everyPair) applyOption(runSettings, "--paired-all", std::nullopt);
  if (request.correction) applyOption(runSettings, "--correction", request.correction);
  if (request.alpha) applyOption(runSettings, "--alpha", request.alpha);
  if (request.runs) applyOption(runSettings, "--runs", request.runs);
  if (request.resamples) applyOption(runSettings, "-conf", request.resamples);
  runSettings.systemNames = request.names;
  for (const auto& [nameAndDirection, scores] : request.scores) {
    const ScoresRequest named = parseScoresRequest(nameAndDirection, {"(given)"});
    if (scores.size() != systems.size()) {
      refuse("ERROR: The scores for '" + named.name + "' have " + std::to_string(scores.size()) +
             " systems for " + std::to_string(systems.size()));
    }
    // The digest of the plain files that would hold the same numbers, one per line.
    Sha256 digest;
    for (size_t j = 0; j < scores.size(); ++j) {
      if (scores[j].size() != references.front().size()) {
        refuse("ERROR: The scores for '" + named.name + "' of " + systems[j].name + " have " +
               std::to_string(scores[j].size()) + " segments for " +
               std::to_string(references.front().size()));
      }
      for (const double score : scores[j]) {
        if (!std::isfinite(score)) {
          refuse("ERROR: The scores for '" + named.name + "' of " + systems[j].name +
                 " hold a value that is not a finite number");
        }
        digest.update(shortestNumber(score) + '\n');
      }
    }
    runSettings.importedScores.push_back(ImportedScoreTable{named.name, named.lowerIsBetter, scores,
                                                            digest.hexDigest().substr(0, 12)});
  }
  if (const auto refusal = validateSettings(runSettings, InputSource::TEXT)) {
    refuse(refusal->refusal.lines());
  }
  const std::vector<Run::TextStream> referenceStreams = namedReferences(references);
  std::ostringstream messages;
  Run run(std::move(runSettings), messages);
  run.readTexts(systems, referenceStreams);
  run.computeMTValues();
  const ReportHeader header{{},
                            0,
                            0,
                            quorvanVersion(),
                            runSignature(run.getSettings(), run.getMetrics(), run.getResult())};
  return JsonReport().write(run.getResult(), header);
}

void Scorer::requireWeights() const {
  if (!weightsReady()) {
    refuse(
        "ERROR: NIST weighs n-grams by every reference of the corpus: fit the references "
        "first (fit_references)");
  }
}

void Scorer::checkReferenceCount(size_t count) const {
  if (count <= 1) return;
  for (size_t m = 0; m < metrics.size(); ++m) {
    if (metricRow(settings.metrics[m].kind).oneReference) {
      refuse("ERROR: " + columns[m].name + " takes one reference per segment, not " +
             std::to_string(count));
    }
  }
}

bool Scorer::hasWeights() const {
  std::shared_lock<std::shared_mutex> lock(weightsLock);
  return weightsReady();
}

bool Scorer::weightsReady() const { return nistMetrics.empty() || fitted; }

std::unique_ptr<Scorer::Worker> Scorer::takeWorker() {
  {
    std::lock_guard<std::mutex> guard(poolLock);
    if (!idleWorkers.empty()) {
      std::unique_ptr<Worker> worker = std::move(idleWorkers.back());
      idleWorkers.pop_back();
      return worker;
    }
  }
  return std::make_unique<Worker>(*this);
}

void Scorer::giveBack(std::unique_ptr<Worker> worker) {
  std::lock_guard<std::mutex> guard(poolLock);
  idleWorkers.push_back(std::move(worker));
}

// Chunks of segments, each segment's references read once for every system.
template <class Emit>
void Scorer::forEachSegment(const std::vector<Run::TextStream>& systems,
                            const std::vector<TextSegments>& references, Emit emit) {
  checkLengths(systems, references);
  checkReferenceCount(references.size());
  const size_t segments = references.front().size();
  const size_t grain = std::clamp<size_t>(segments / (size_t{threadCount} * 8), 1, 256);
  const size_t chunks = (segments + grain - 1) / grain;
  std::vector<std::unique_ptr<Worker>> workers(workersFor(threadCount, chunks));
  for (auto& worker : workers) worker = std::make_unique<Worker>(*this);
  parallelChunks(threadCount, segments, grain, [&](size_t begin, size_t end, unsigned w) {
    Worker& worker = *workers[w];
    for (size_t i = begin; i < end; ++i) {
      for (const TextSegments& stream : references) worker.refs.push_back(&worker.read(stream[i]));
      for (size_t j = 0; j < systems.size(); ++j) {
        worker.compute(worker.read(systems[j].segments[i]));
        emit(j, i, worker.row.data());
      }
      worker.endSegment();
    }
  });
}

void Scorer::statistics(const std::vector<Run::TextStream>& systems,
                        const std::vector<TextSegments>& references, std::span<double* const> out) {
  std::shared_lock<std::shared_mutex> lock(weightsLock);
  requireWeights();
  forEachSegment(systems, references, [&](size_t j, size_t i, const double* row) {
    std::copy_n(row, width, out[j] + i * width);
  });
}

void Scorer::sentences(const std::vector<Run::TextStream>& systems,
                       const std::vector<TextSegments>& references, std::span<double* const> out) {
  std::shared_lock<std::shared_mutex> lock(weightsLock);
  requireWeights();
  const size_t count = metrics.size();
  forEachSegment(systems, references, [&](size_t j, size_t i, const double* row) {
    for (size_t m = 0; m < count; ++m) {
      out[j][i * count + m] = metrics[m]->segmentScore(row + columns[m].first);
    }
  });
}

std::vector<double> Scorer::sentence(std::string_view hypothesis, const TextSegments& references) {
  if (references.empty()) refuse("ERROR: Reference translation(s) are missing");
  checkReferenceCount(references.size());
  std::shared_lock<std::shared_mutex> lock(weightsLock);
  requireWeights();
  std::unique_ptr<Worker> worker = takeWorker();
  for (std::string_view reference : references) worker->refs.push_back(&worker->read(reference));
  worker->compute(worker->read(hypothesis));
  std::vector<double> scores(metrics.size());
  for (size_t m = 0; m < metrics.size(); ++m) {
    scores[m] = metrics[m]->segmentScore(worker->row.data() + columns[m].first);
  }
  worker->endSegment();
  giveBack(std::move(worker));
  return scores;
}

// The sentences are read once on one worker, whose texts live until the matrix is done; the
// cells are computed on every thread.
void Scorer::pairwise(const TextSegments& hypotheses, const TextSegments& references, size_t m,
                      double* out) {
  const MetricRow& row = metricRow(settings.metrics[m].kind);
  if ((row.translationKind & PLAIN_SENTENCES) == 0) {
    refuse("ERROR: pairwise takes a metric of plain text, not " + columns[m].name);
  }
  std::shared_lock<std::shared_mutex> lock(weightsLock);
  requireWeights();
  Worker reader(*this);
  std::vector<const SentenceBlock<SimpleWord>*> hyps;
  std::vector<const SentenceBlock<SimpleWord>*> refs;
  for (std::string_view hypothesis : hypotheses) hyps.push_back(&reader.read(hypothesis));
  for (std::string_view reference : references) refs.push_back(&reader.read(reference));
  pairwiseScores(*metrics[m], hyps, refs, threadCount, out);
}

std::vector<double> Scorer::scoreStatistics(std::span<const double> sums) const {
  if (sums.size() != width) {
    refuse("ERROR: " + std::to_string(sums.size()) + " summed statistics given; the metrics have " +
           std::to_string(width));
  }
  // No segment gives a negative or non-finite statistic; such sums would give a score that
  // looks real (negative counts gave BLEU 1).
  if (!std::all_of(sums.begin(), sums.end(), [](double x) { return std::isfinite(x) && x >= 0; })) {
    refuse("ERROR: The summed statistics must be finite numbers of at least 0");
  }
  std::shared_lock<std::shared_mutex> lock(weightsLock);
  requireWeights();
  std::vector<double> scores;
  for (size_t m = 0; m < metrics.size(); ++m) {
    scores.push_back(metrics[m]->score(sums.data() + columns[m].first));
  }
  return scores;
}

// NIST's table holds the n-grams that candidates share with their segment's references;
// with the references themselves as the candidates it holds every n-gram of the
// references, with the same weights, ready for any candidate.
void Scorer::fitReferences(const std::vector<TextSegments>& references) {
  checkLengths({}, references);
  const size_t segments = references.front().size();
  if (segments == 0) refuse("ERROR: No segments to score");
  if (nistMetrics.empty()) return;
  const size_t streams = references.size();
  std::vector<const SentenceBlock<SimpleWord>*> blocks(segments * streams);
  const size_t grain = 256;
  const size_t chunks = (segments + grain - 1) / grain;
  std::vector<std::unique_ptr<Worker>> workers(workersFor(threadCount, chunks));
  for (auto& worker : workers) worker = std::make_unique<Worker>(*this);
  parallelChunks(threadCount, segments, grain, [&](size_t begin, size_t end, unsigned w) {
    for (size_t i = begin; i < end; ++i) {
      for (size_t r = 0; r < streams; ++r) {
        blocks[i * streams + r] = &workers[w]->read(references[r][i]);
      }
    }
  });
  Corpus corpus;
  corpus.numOfSentences = static_cast<unsigned>(segments);
  corpus.numOfCandidates = static_cast<unsigned>(streams);
  corpus.references.reserve(segments, streams);
  for (size_t i = 0; i < segments; ++i) {
    corpus.references.add(vectSb(blocks.data() + i * streams, streams));
  }
  corpus.candidates = corpus.references;
  std::unique_lock<std::shared_mutex> lock(weightsLock);
  fitted = false;
  ScorerResources resources(words, threadCount);
  for (Nist* nist : nistMetrics) nist->prepare(corpus, resources);
  fitted = true;
}

std::optional<std::vector<NistWeights>> Scorer::savedWeights() const {
  std::shared_lock<std::shared_mutex> lock(weightsLock);
  std::vector<NistWeights> saved;
  if (nistMetrics.empty()) return saved;
  if (!fitted) return std::nullopt;
  for (const Nist* nist : nistMetrics) {
    NistWeights& weights = saved.emplace_back();
    weights.longestNgram = nist->getMaxNgramLength();
    weights.referenceWords = nist->getRefWordsSum();
    weights.referencesPerSegment = nist->getRefCount();
    std::unordered_map<SimpleWord, uint32_t> places;
    for (const NgramInfoTable::Listed& item : nist->getInfoTable().list()) {
      const auto [place, added] =
          places.try_emplace(item.word, static_cast<uint32_t>(weights.words.size()));
      if (added) weights.words.push_back(toUtf8(*item.word));
      weights.prefix.push_back(item.prefix == NgramInfoTable::Listed::NO_PREFIX
                                   ? -1
                                   : static_cast<int64_t>(item.prefix));
      weights.word.push_back(place->second);
      weights.sentences.push_back(item.sentences);
    }
  }
  return saved;
}

void Scorer::loadWeights(const std::vector<NistWeights>& saved) {
  const char* damaged = "ERROR: The saved NIST weights are damaged";
  if (saved.size() != nistMetrics.size()) refuse(damaged);
  std::vector<std::vector<NgramInfoTable::Listed>> tables;
  for (size_t n = 0; n < saved.size(); ++n) {
    const NistWeights& weights = saved[n];
    const size_t count = weights.prefix.size();
    if (weights.longestNgram != nistMetrics[n]->getMaxNgramLength() ||
        weights.word.size() != count || weights.sentences.size() != count ||
        weights.referenceWords < 0 || weights.referencesPerSegment < 1) {
      refuse(damaged);
    }
    std::vector<SimpleWord> interned;
    string_T text;
    for (const std::string& word : weights.words) {
      text.clear();
      if (!decodeUtf8(word, text)) refuse(damaged);
      interned.push_back(words.addWord(text));
    }
    std::vector<NgramInfoTable::Listed>& table = tables.emplace_back();
    for (size_t k = 0; k < count; ++k) {
      // No n-gram is in more sentences than its prefix, nor a word in more than there
      // are reference words: every weight is finite and not negative.
      const int64_t prefix = weights.prefix[k];
      if (prefix < -1 || prefix >= static_cast<int64_t>(k) || weights.word[k] >= interned.size() ||
          weights.sentences[k] < 1 ||
          weights.sentences[k] >
              (prefix < 0 ? weights.referenceWords : weights.sentences[prefix])) {
        refuse(damaged);
      }
      table.push_back(NgramInfoTable::Listed{
          prefix < 0 ? NgramInfoTable::Listed::NO_PREFIX : static_cast<size_t>(prefix),
          interned[weights.word[k]], weights.sentences[k]});
    }
  }
  std::unique_lock<std::shared_mutex> lock(weightsLock);
  fitted = false;
  for (size_t k = 0; k < nistMetrics.size(); ++k) {
    try {
      nistMetrics[k]->restore(tables[k], saved[k].referenceWords, saved[k].referencesPerSegment);
    } catch (const std::invalid_argument&) {
      refuse(damaged);
    }
  }
  fitted = !nistMetrics.empty();
}

}  // namespace quorvan
