#include "api/scorer.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "metrics/metricRegistry.h"
#include "metrics/nist.h"
#include "text/corpus.h"
#include "cli/options.h"
#include "util/diagnostics.h"
#include "util/parallel.h"
#include "metrics/segmentEvaluator.h"
#include "run/settingsValidation.h"
#include "run/signature.h"
#include "util/support.h"
#include "text/textStore.h"
#include "tokenizers/segmentTokenizer.h"
#include "tokenizers/tokenizerRegistry.h"

namespace quorvan {

namespace {

[[noreturn]] void refuse(std::string message) {
  while (!message.empty() && message.back() == '\n') message.pop_back();
  throw Refusal(message + '\n');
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
  MetricSpec spec{row->kind, colon == std::string::npos ? row->defaultArgument
                                                        : setting.substr(colon + 1)};
  try {
    makeMetric(spec);
  } catch (const Refusal& refusal) {
    refuse(refusal.lines());
  }
  settings.metrics.push_back(std::move(spec));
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
  for (const std::string& metric : given.metrics) addMetric(settings, metric);
  if (const auto refusal = validateSettings(settings, InputSource::TEXT)) {
    refuse(refusal->refusal.lines());
  }
  return settings;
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
        tokenizer(makeSegmentTokenizer(scorer.settings, scorer.words, texts)),
        lane(scorer.evaluator->newWorker()),
        row(scorer.width) {}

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
    const vectSb segmentRefs(refs);
    SegmentInput segment;
    segment.cand = &cand;
    segment.refs = &segmentRefs;
    scorer.evaluator->evaluate(segment, lane, 0,
                               [&](size_t m) { return row.data() + scorer.columns[m].first; });
    lane.warnings.clear();
  }
  // Past the bound the kept sentences and texts go, and with them the scratch: chrF knows
  // the texts it last read by their address, which a new text could take.
  void endSegment() {
    refs.clear();
    if (keptUnits < KEPT_TEXT_BOUND) return;
    sentences = std::make_unique<TranslationSimpleWords>();
    texts = TextStore();
    keptUnits = 0;
    scorer.evaluator->resetScratch(lane);
  }

  Scorer& scorer;
  TextStore texts;
  std::unique_ptr<TranslationSimpleWords> sentences = std::make_unique<TranslationSimpleWords>();
  size_t keptUnits = 0;
  std::unique_ptr<SentenceTokenizer> tokenizer;
  string_T line;
  std::vector<const SentenceBlock<SimpleWord>*> refs;
  SegmentEvaluator::Worker lane;
  std::vector<double> row;
};

Scorer::Scorer(ScorerSettings scorerSettings) : given(std::move(scorerSettings)) {
  settings = runSettingsOf(given);
  reportIndex = reportPlaces(settings.metrics);
  for (const MetricSpec& spec : settings.metrics) {
    Metric* metric = ownedMetrics.emplace_back(makeMetric(spec)).get();
    metrics.push_back(metric);
    columns.push_back(Layout{toUtf8(metric->getName()), metric->lowerIsBetter(), width,
                             metric->statisticsSize()});
    width += metric->statisticsSize();
    if (auto* nist = dynamic_cast<Nist*>(metric)) nistMetrics.push_back(nist);
  }
  threadCount = std::min(settings.threads != 0 ? settings.threads : availableCores(), MAX_THREADS);
  evaluator = std::make_unique<SegmentEvaluator>(metrics);
}

Scorer::~Scorer() = default;

std::vector<std::vector<CorpusScore>> Scorer::corpus(
    const std::vector<Run::TextStream>& systems, const std::vector<TextSegments>& references,
    const std::string& samples, const std::optional<std::string>& level) const {
  checkLengths(systems, references);
  if (systems.empty()) return {};
  if (references.front().empty()) refuse("ERROR: No segments to score");
  RunSettings runSettings = settings;
  applyOption(runSettings, "-conf", samples);
  if (level) applyOption(runSettings, "-cl", level);
  std::vector<Run::TextStream> referenceStreams;
  for (size_t r = 0; r < references.size(); ++r) {
    referenceStreams.push_back(
        Run::TextStream{"references[" + std::to_string(r) + "]", references[r]});
  }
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

void Scorer::requireWeights() const {
  if (!hasWeights()) {
    refuse(
        "ERROR: NIST weighs n-grams by every reference of the corpus: fit the references "
        "first (fit_references)");
  }
}

bool Scorer::hasWeights() const { return nistMetrics.empty() || fitted; }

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

std::vector<double> Scorer::scoreStatistics(std::span<const double> sums) const {
  if (sums.size() != width) {
    refuse("ERROR: " + std::to_string(sums.size()) + " summed statistics given; the metrics have " +
           std::to_string(width));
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

std::vector<NistWeights> Scorer::savedWeights() const {
  std::shared_lock<std::shared_mutex> lock(weightsLock);
  std::vector<NistWeights> saved;
  if (!fitted) return saved;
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
