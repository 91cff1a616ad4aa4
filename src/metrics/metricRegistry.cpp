/*
 * Turns requests for metrics into metric objects, driven by one constant table that ties each kind
 * to its option names, report rank, translation kind, refusal text and maker function. A spec's
 * kind selects its row, the row's maker builds the metric from the spec, and a scale other than 1
 * wraps the result. The same rows answer questions that come before any metric exists: which
 * translation kinds a set of specs needs, and where each metric stands in the report. Lookups hand
 * out references and pointers into the table, which stay valid for the whole run.
 */
#include "metrics/metricRegistry.h"

#include <algorithm>

#include "metrics/bleu.h"
#include "metrics/characTer.h"
#include "metrics/chrf.h"
#include "metrics/eed.h"
#include "metrics/fmeasure.h"
#include "metrics/functor.h"
#include "metrics/gtm.h"
#include "metrics/jiwer.h"
#include "metrics/meteor.h"
#include "metrics/nist.h"
#include "metrics/per.h"
#include "metrics/ribes.h"
#include "metrics/scaledMetric.h"
#include "metrics/semPos.h"
#include "metrics/ter.h"
#include "metrics/void.h"
#include "metrics/wer.h"
#include "util/diagnostics.h"

namespace quorvan {

namespace {

// For metrics whose constructor parses a C string. The pointer belongs to the spec's argument, so
// it holds only as long as the spec does, and the text ends at its first null character.
template <class M>
std::unique_ptr<Metric> makeWithText(const MetricSpec& metricSpec) {
  return std::make_unique<M>(metricSpec.argument.c_str());
}

// The counterpart of makeWithText for constructors that take the argument as a std::string.
template <class M>
std::unique_ptr<Metric> makeWithString(const MetricSpec& metricSpec) {
  return std::make_unique<M>(metricSpec.argument);
}

// The spec is not looked at, so an argument or setting in it has no effect on these metrics and
// causes no refusal.
template <class M>
std::unique_ptr<Metric> makePlain(const MetricSpec&) {
  return std::make_unique<M>();
}

// Serves both chrF rows, which differ in their argument text and not in code. The argument must
// already be in the spec: the "6,2,2" of the chrf++ row is not filled in here.
std::unique_ptr<Metric> makeChrF(const MetricSpec& metricSpec) {
  auto metric = std::make_unique<ChrF>(metricSpec.argument.c_str());
  metric->setKeepWhiteSpace(metricSpec.keepWhiteSpace);
  metric->setEpsSmoothing(metricSpec.epsSmoothing);
  return metric;
}

std::unique_ptr<Metric> makeBleu(const MetricSpec& metricSpec) {
  auto metric = std::make_unique<Bleu>(metricSpec.argument.c_str());
  // Without a smoothing in the spec the metric keeps what its constructor set, and
  // segmentEffectiveOrder is then not passed on at all.
  if (metricSpec.bleuSmoothing)
    metric->setSmoothing(*metricSpec.bleuSmoothing, metricSpec.segmentEffectiveOrder);
  return metric;
}

// Both settings are passed on whatever their value, so the spec decides them and not the defaults
// of TER. The argument is not read.
std::unique_ptr<Metric> makeTER(const MetricSpec& metricSpec) {
  auto metric = std::make_unique<TER>();
  metric->setAverageReference(metricSpec.averageReference);
  metric->setUncapped(metricSpec.uncapped);
  return metric;
}

// The measure is a template parameter because a maker receives nothing but the spec: each
// instantiation is a separate function that a table row can name.
template <JiwerRate::Measure measure>
std::unique_ptr<Metric> makeJiwer(const MetricSpec&) {
  return std::make_unique<JiwerRate>(measure);
}

std::unique_ptr<Metric> makeRibes(const MetricSpec& metricSpec) {
  return std::make_unique<Ribes>(metricSpec.skipEmptyReferences);
}

std::unique_ptr<Metric> makeMeteor(const MetricSpec& metricSpec) {
  auto metric = std::make_unique<Meteor>(metricSpec.argument);
  // An empty language leaves the metric as constructed, with lemmas taken from the input instead
  // of computed as stems.
  if (!metricSpec.stemLanguage.empty()) metric->useStems(metricSpec.stemLanguage);
  return metric;
}

// In the order of the option table; the report orders by rank.
const MetricRow ROWS[] = {
    {MetricKind::BLEU, "-b", "--bleu", true, "bleu", "1-4", ReportRank::NGRAM, makeBleu,
     "ERROR: Bad usage of parameter -b (metric will not be computed)", false, PLAIN_WORDS},
    {MetricKind::NIST, "-n", "--nist", true, "nist", "1-5", ReportRank::NGRAM, makeWithText<Nist>,
     "ERROR: Bad usage of parameter -n (metric will not be computed)", false, PLAIN_WORDS},
    {MetricKind::PER, "-p", "--per", false, "per", "", ReportRank::UNIGRAM, makePlain<PER>,
     "ERROR: while initializing PER (metric will not be computed)", true, PLAIN_WORDS},
    {MetricKind::FMEASURE, "-f", "--fmeasure", true, "fmeasure", "1,1", ReportRank::UNIGRAM,
     makeWithText<Fmeasure>, "ERROR: Bad usage of -f parameter (metric will not be computed)",
     false, PLAIN_WORDS},
    {MetricKind::WER, "-w", "--wer", false, "wer", "", ReportRank::DISTANCE, makePlain<WER>,
     "Error while initializing WER (metric will not be computed)", true, PLAIN_WORDS},
    {MetricKind::GTM, "-g", "--gtm", true, "gtm", "1", ReportRank::DISTANCE, makeWithText<GTM>,
     "ERROR: Bad usage of -g parameter (metric will not be computed)", false, PLAIN_WORDS},
    {MetricKind::TER, "-t", "--ter", false, "ter", "", ReportRank::DISTANCE, makeTER,
     "ERROR: Bad usage of -t parameter (metric will not be computed)", true, PLAIN_WORDS},
    {MetricKind::CHRF, nullptr, "--chrf", true, "chrf", "6,0,2", ReportRank::NGRAM, makeChrF,
     "ERROR: Bad usage of --chrf (metric will not be computed)", false, SEGMENT_TEXT, "[c,w,b]",
     "chrF of character n-grams of orders 1..c (6) and word n-grams of orders 1..w\n"
     "\t\t\t(0), recall weighted b (2) times as much as precision; reads each segment's\n"
     "\t\t\ttext before any tokenizer"},
    {MetricKind::CHRF_PLUS_PLUS, nullptr, "--chrf++", false, "chrf++", "6,2,2", ReportRank::NGRAM,
     makeChrF, "ERROR: Bad usage of --chrf (metric will not be computed)", false, SEGMENT_TEXT, "",
     "The same as --chrf 6,2,2"},
    {MetricKind::WER_J, nullptr, "--wer-j", false, "wer-j", "", ReportRank::DISTANCE,
     makeJiwer<JiwerRate::Measure::WER>, "", true, SEGMENT_TEXT, "",
     "WER_j, the word error rate as jiwer 4.0 computes it on each segment's text\n"
     "\t\t\t(one reference per segment); --jiwer adds it with MER, WIL and WIP",
     true},
    {MetricKind::MER, nullptr, "--mer", false, "mer", "", ReportRank::DISTANCE,
     makeJiwer<JiwerRate::Measure::MER>, "", true, SEGMENT_TEXT, "",
     "MER, jiwer's match error rate", true},
    {MetricKind::WIL, nullptr, "--wil", false, "wil", "", ReportRank::DISTANCE,
     makeJiwer<JiwerRate::Measure::WIL>, "", true, SEGMENT_TEXT, "",
     "WIL, jiwer's word information lost", true},
    {MetricKind::WIP, nullptr, "--wip", false, "wip", "", ReportRank::DISTANCE,
     makeJiwer<JiwerRate::Measure::WIP>, "", false, SEGMENT_TEXT, "",
     "WIP, jiwer's word information preserved (higher is better)", true},
    {MetricKind::CER, nullptr, "--cer", false, "cer", "", ReportRank::DISTANCE,
     makeJiwer<JiwerRate::Measure::CER>, "", true, SEGMENT_TEXT, "",
     "CER, jiwer 4.0's character error rate (one reference per segment)", true},
    {MetricKind::CHARACTER, nullptr, "--character", false, "character", "", ReportRank::DISTANCE,
     makePlain<CharacTer>, "", true, SEGMENT_TEXT, "",
     "CharacTER as its published scorer computes it (one reference per segment)", true},
    {MetricKind::EED, nullptr, "--eed", false, "eed", "", ReportRank::DISTANCE, makePlain<Eed>, "",
     true, SEGMENT_TEXT, "",
     "EED as its compiled scorer computes it, English preprocessing included (one\n"
     "\t\t\treference per segment)",
     true},
    {MetricKind::RIBES, nullptr, "--ribes", false, "ribes", "", ReportRank::DISTANCE, makeRibes, "",
     false, SEGMENT_TEXT, "",
     "RIBES 1.03.1 as the official scorer computes it: the best reference per\n"
     "\t\t\tsegment, the mean over segments; an empty reference is refused"},
    {MetricKind::METEOR, "-m", "--meteor", true, "meteor", "", ReportRank::METEOR, makeMeteor,
     "ERROR: Bad usage of -m parameter (metric will not be computed)", false, METEOR_WORDS, nullptr,
     nullptr, false, "orig"},
    {MetricKind::SEMPOS, "-sempos", "--semantic-pos-overlap", true, "semantic-pos-overlap", "",
     ReportRank::TREE_NODE, makeWithString<SemPOS>,
     "ERROR: Bad usage of -sempos parameter (metric will not be computed)", false, LEMETRIC_WORDS},
    {MetricKind::FUNCTOR, "-func", "--functor-overlap", true, "functor-overlap", "",
     ReportRank::TREE_NODE, makeWithString<Functor>,
     "ERROR: Bad usage of -func parameter (metric will not be computed)", false, LEMETRIC_WORDS},
    {MetricKind::VOID, "-void", "--void-overlap", true, "void-overlap", "", ReportRank::TREE_NODE,
     makeWithString<Void>, "ERROR: Bad usage of -void parameter (metric will not be computed)",
     false, LEMETRIC_WORDS},
};

}  // namespace

// The rows come in table order; reportPlaces gives the order of the report.
std::span<const MetricRow> metricRows() { return ROWS; }

// The kind must have a row in the table, as the search result is dereferenced without a test for
// the end. A new kind therefore needs its row before it is used in a spec.
const MetricRow& metricRow(MetricKind kind) {
  return *std::find_if(std::begin(ROWS), std::end(ROWS),
                       [kind](const MetricRow& row) { return row.kind == kind; });
}

// The match is exact, case included, and an unknown name gives null, which the caller has to test
// for.
const MetricRow* metricRowByPythonName(std::string_view name) {
  for (const MetricRow& row : ROWS) {
    if (name == row.pythonName) return &row;
  }
  return nullptr;
}

std::unique_ptr<Metric> makeMetric(const MetricSpec& metricSpec) {
  const MetricRow& row = metricRow(metricSpec.kind);
  // Constructors reject a bad argument by throwing a C string. Only that type is turned into a
  // Refusal with the row's message; any other exception passes through unchanged.
  try {
    std::unique_ptr<Metric> metric = row.make(metricSpec);
    // NIST has no upper bound, so no scale to put it on.
    if (metricSpec.scale == 1 || metricSpec.kind == MetricKind::NIST) return metric;
    // The wrapper takes over ownership of the metric it scales.
    return std::make_unique<ScaledMetric>(std::move(metric), metricSpec.scale);
  } catch (const char*) {
    throw Refusal(std::string(row.refusal) + '\n');
  }
}

// Kinds are combined as bits, so repeated metrics add nothing and an empty list gives 0. For BLEU
// and METEOR together the result is PLAIN_WORDS | METEOR_WORDS.
unsigned translationKindOf(std::span<const MetricSpec> specs) {
  unsigned kinds = 0;
  for (const MetricSpec& metricSpec : specs) kinds |= metricRow(metricSpec.kind).translationKind;
  return kinds;
}

// Gives, for each spec, its position in the report. For three specs of ranks 2, 2 and 1, the
// sorted order is {2, 0, 1} and the places are {1, 2, 0}: the last spec moves to the front and the
// other two follow.
std::vector<size_t> reportPlaces(std::span<const MetricSpec> specs) {
  std::vector<size_t> order(specs.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = k;
  // The sort must be stable so that metrics of equal rank stay in the order they were asked for.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return metricRow(specs[a].kind).rank < metricRow(specs[b].kind).rank;
  });
  std::vector<size_t> places(specs.size());
  // Inverts the permutation: order maps a place to a spec, while callers need the place of a given
  // spec.
  for (size_t place = 0; place < order.size(); ++place) places[order[place]] = place;
  return places;
}

// Metrics are built in the order of the specs and stored by place, so with several bad specs the
// first one given is the one refused. The places are a permutation, so every slot is filled. A
// refusal leaves by exception and the metrics built so far are destroyed.
std::vector<std::unique_ptr<Metric>> makeMetricsInReportOrder(std::span<const MetricSpec> specs) {
  const std::vector<size_t> places = reportPlaces(specs);
  std::vector<std::unique_ptr<Metric>> metrics(specs.size());
  for (size_t k = 0; k < specs.size(); ++k) metrics[places[k]] = makeMetric(specs[k]);
  return metrics;
}

}  // namespace quorvan
