#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "metrics/bleuSmoothing.h"
#include "metrics/metric.h"

namespace quorvan {

// Every metric the command line and the Python module offer. chrF++ is chrF with its own
// option and default.
enum class MetricKind {
  BLEU,
  NIST,
  PER,
  FMEASURE,
  WER,
  GTM,
  TER,
  CHRF,
  CHRF_PLUS_PLUS,
  WER_J,
  MER,
  WIL,
  WIP,
  CER,
  CHARACTER,
  EED,
  RIBES,
  METEOR,
  SEMPOS,
  FUNCTOR,
  VOID
};

// A metric as the settings ask for it, before it is built: its kind, its argument as typed
// (or the kind's default), and the options that apply to it.
struct MetricSpec {
  MetricKind kind = MetricKind::BLEU;
  std::string argument;
  // chrF: white space stays in the character n-grams.
  bool keepWhiteSpace = false;
  // RIBES: empty references are passed over instead of refused.
  bool skipEmptyReferences = false;
  // METEOR on plain input: the Snowball language of its lemmas; empty when the input brings them.
  std::string stemLanguage = {};
  // BLEU: the Python scorers' rule with this smoothing instead of ours; effective order for
  // the segment scores alone when segmentEffectiveOrder is set.
  std::optional<BleuSmoothing> bleuSmoothing = std::nullopt;
  bool segmentEffectiveOrder = false;
  // chrF: the F-score of every order, eps for the empty ones, averaged.
  bool epsSmoothing = false;
  // TER: divide by the average reference length; no cap at 1.
  bool averageReference = false;
  bool uncapped = false;
  // 100 puts a score from 0 to 1 on 0 to 100; NIST ignores it.
  double scale = 1;
};

// Where a metric's results stand in the report: by rank, then in the order the metrics were
// asked for.
enum class ReportRank { NGRAM, UNIGRAM, DISTANCE, METEOR, TREE_NODE };

// One metric kind: how it is named and asked for, how it is built and how it reports.
struct MetricRow {
  MetricKind kind;
  const char* shortForm;  // null when the option has only its long form
  const char* longForm;
  bool takesArgument;
  const char* pythonName;
  const char* defaultArgument;
  ReportRank rank;
  // Builds the metric; throws what the metric's parser throws on a bad argument.
  std::unique_ptr<Metric> (*make)(const MetricSpec& metricSpec);
  // The line printed when the argument is refused; the metric is then left out.
  const char* refusal;
  bool lowerIsBetter;
  // The kinds of translation the metric reads (PLAIN_WORDS, SEGMENT_TEXT, ...).
  unsigned translationKind;
  // For the options beyond the classic help text: the value's name and what it does.
  const char* valueHelp = nullptr;
  const char* help = nullptr;
  // Its definition knows one reference per segment; more are refused.
  bool oneReference = false;
  // The values the argument may take, when they are a fixed list ("orig"), for the detail
  // line under a refusal; null when it is free.
  const char* validValues = nullptr;
};

std::span<const MetricRow> metricRows();
const MetricRow& metricRow(MetricKind kind);
// The row whose Python name is name, or null.
const MetricRow* metricRowByPythonName(std::string_view name);

// The metric of metricSpec; throws Refusal with the row's refusal line when the argument is bad.
std::unique_ptr<Metric> makeMetric(const MetricSpec& metricSpec);

// Every translation kind the specs' metrics read.
unsigned translationKindOf(std::span<const MetricSpec> specs);

// The metrics of specs in report order: by rank, then in the given order.
std::vector<std::unique_ptr<Metric>> makeMetricsInReportOrder(std::span<const MetricSpec> specs);

// Where each metricSpec's metric stands in that order.
std::vector<size_t> reportPlaces(std::span<const MetricSpec> specs);

}  // namespace quorvan
