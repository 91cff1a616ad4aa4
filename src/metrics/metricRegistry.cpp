#include "metrics/metricRegistry.h"

#include <algorithm>

#include "metrics/bleu.h"
#include "metrics/chrf.h"
#include "metrics/fmeasure.h"
#include "metrics/functor.h"
#include "metrics/gtm.h"
#include "metrics/meteor.h"
#include "metrics/nist.h"
#include "metrics/per.h"
#include "metrics/semPos.h"
#include "metrics/ter.h"
#include "metrics/void.h"
#include "metrics/wer.h"
#include "util/diagnostics.h"

namespace quorvan {

namespace {

template <class M>
std::unique_ptr<Metric> makeWithText(const MetricSpec& spec) {
  return std::make_unique<M>(spec.argument.c_str());
}

template <class M>
std::unique_ptr<Metric> makeWithString(const MetricSpec& spec) {
  return std::make_unique<M>(spec.argument);
}

template <class M>
std::unique_ptr<Metric> makePlain(const MetricSpec&) {
  return std::make_unique<M>();
}

std::unique_ptr<Metric> makeChrF(const MetricSpec& spec) {
  auto metric = std::make_unique<ChrF>(spec.argument.c_str());
  metric->setKeepWhiteSpace(spec.keepWhiteSpace);
  return metric;
}

// In the order of the option table; the report orders by rank.
const MetricRow ROWS[] = {
    {MetricKind::BLEU, "-b", "--bleu", true, "bleu", "1-4", ReportRank::NGRAM, makeWithText<Bleu>,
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
    {MetricKind::TER, "-t", "--ter", false, "ter", "", ReportRank::DISTANCE, makePlain<TER>,
     "ERROR: Bad usage of -t parameter (metric will not be computed)", true, PLAIN_WORDS},
    {MetricKind::CHRF, nullptr, "--chrf", true, "chrf", "6,0,2", ReportRank::NGRAM, makeChrF,
     "ERROR: Bad usage of --chrf (metric will not be computed)", false, SEGMENT_TEXT, "[c,w,b]",
     "chrF of character n-grams of orders 1..c (6) and word n-grams of orders 1..w\n"
     "\t\t\t(0), recall weighted b (2) times as much as precision; reads each segment's\n"
     "\t\t\ttext before any tokenizer"},
    {MetricKind::CHRF_PLUS_PLUS, nullptr, "--chrf++", false, "chrf++", "6,2,2", ReportRank::NGRAM,
     makeChrF, "ERROR: Bad usage of --chrf (metric will not be computed)", false, SEGMENT_TEXT, "",
     "The same as --chrf 6,2,2"},
    {MetricKind::METEOR, "-m", "--meteor", true, "meteor", "", ReportRank::METEOR,
     makeWithString<Meteor>, "ERROR: Bad usage of -m parameter (metric will not be computed)",
     false, METEOR_WORDS, nullptr, nullptr, "orig"},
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

std::span<const MetricRow> metricRows() { return ROWS; }

const MetricRow& metricRow(MetricKind kind) {
  return *std::find_if(std::begin(ROWS), std::end(ROWS),
                       [kind](const MetricRow& row) { return row.kind == kind; });
}

const MetricRow* metricRowByPythonName(std::string_view name) {
  for (const MetricRow& row : ROWS) {
    if (name == row.pythonName) return &row;
  }
  return nullptr;
}

std::unique_ptr<Metric> makeMetric(const MetricSpec& spec) {
  const MetricRow& row = metricRow(spec.kind);
  try {
    return row.make(spec);
  } catch (const char*) {
    throw Refusal(std::string(row.refusal) + '\n');
  }
}

unsigned translationKindOf(std::span<const MetricSpec> specs) {
  unsigned kinds = 0;
  for (const MetricSpec& spec : specs) kinds |= metricRow(spec.kind).translationKind;
  return kinds;
}

std::vector<size_t> reportPlaces(std::span<const MetricSpec> specs) {
  std::vector<size_t> order(specs.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return metricRow(specs[a].kind).rank < metricRow(specs[b].kind).rank;
  });
  std::vector<size_t> places(specs.size());
  for (size_t place = 0; place < order.size(); ++place) places[order[place]] = place;
  return places;
}

std::vector<std::unique_ptr<Metric>> makeMetricsInReportOrder(std::span<const MetricSpec> specs) {
  const std::vector<size_t> places = reportPlaces(specs);
  std::vector<std::unique_ptr<Metric>> metrics(specs.size());
  for (size_t k = 0; k < specs.size(); ++k) metrics[places[k]] = makeMetric(specs[k]);
  return metrics;
}

}  // namespace quorvan
