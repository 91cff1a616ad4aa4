/*
 * Builds the report as an ordered JSON tree and then prints that tree with its own recursive
 * printer. Members appear in the order they are assigned, so moving a statement in a builder moves
 * its key in the output. The builders address data by position: metric m and system j index the
 * metrics, their systems and the rankings alike. Blocks such as runs, pairs and analysis get their
 * key when the result holds them. Names go through toUtf8 on their way into the tree, and
 * formatting happens once, at the end.
 */
#include "writers/jsonReport.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <nlohmann/json.hpp>

#include "stats/humanAgreement.h"
#include "util/support.h"
#include "writers/analysisJson.h"

namespace quorvan {

namespace {

using Json = nlohmann::ordered_json;

// The shortest text that reads back as the same double, marked as a floating-point
// number; the library's own printer does not always find the shortest one.
void appendNumber(std::string& out, double value) {
  // JSON has no NaN or infinity, so such a score becomes null and the document still parses.
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  const std::string text = shortestNumber(value);
  out += text;
  // A text such as "3" would read back as an integer, so it becomes "3.0"; one with a point or an
  // exponent is already marked.
  if (text.find_first_of(".e") == std::string::npos) out += ".0";
}

// An indent of -1 gives the compact form. The replace handler puts U+FFFD for bytes that are not
// valid UTF-8, where the default handler would throw and lose the whole report.
void appendText(std::string& out, const Json& value) {
  out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Null, booleans, strings and numbers count as scalar; an empty array or object does not, so a
// list holding one is broken over lines.
bool isScalar(const Json& value) { return !value.is_object() && !value.is_array(); }

// Objects one member per line; arrays of plain values on one line.
void appendValue(std::string& out, const Json& value, size_t indent) {
  const std::string inner(indent + 2, ' ');
  // Empty objects and arrays fall through to the last branch, which prints {} or [] without a line
  // break inside.
  if (value.is_object() && !value.empty()) {
    out += "{\n";
    bool first = true;
    for (const auto& [key, member] : value.items()) {
      // The separator goes before each member but the first, so no comma trails the last one,
      // which JSON forbids.
      if (!first) out += ",\n";
      first = false;
      out += inner;
      // Wrapping the key in Json gets it quoted and escaped like any other string.
      appendText(out, Json(key));
      out += ": ";
      appendValue(out, member, indent + 2);
    }
    out += '\n' + std::string(indent, ' ') + '}';
  } else if (value.is_array() && !value.empty()) {
    // An array of numbers prints as [1.5, 2.0]; a single object or array among the elements puts
    // every element on its own line.
    const bool flat = std::all_of(value.begin(), value.end(), isScalar);
    out += '[';
    for (size_t i = 0; i < value.size(); ++i) {
      if (i > 0) out += flat ? ", " : ",";
      if (!flat) out += '\n' + inner;
      appendValue(out, value[i], indent + 2);
    }
    if (!flat) out += '\n' + std::string(indent, ' ');
    out += ']';
  } else if (value.is_number_float()) {
    // Only floating-point values come here; integers such as a rank or a number of resamples keep
    // their plain form through appendText.
    appendNumber(out, value.get<double>());
  } else {
    appendText(out, value);
  }
}

// Formats in UTC, hence the fixed Z: time 0 gives 1970-01-01T00:00:00Z. If the conversion fails,
// the buffer is still empty and so is the result.
std::string isoDate(std::time_t time) {
  std::tm parts{};
  char text[32] = "";
  if (gmtime_r(&time, &parts) != nullptr) {
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  }
  return text;
}

Json numbers(const std::vector<double>& values) {
  // Starting from an array makes an empty list print as []; a default Json would print as null.
  Json list = Json::array();
  for (double value : values) list.push_back(value);
  return list;
}

Json resultObject(const RunResult& result, size_t m, size_t system) {
  const MetricResults& metric = result.metrics[m];
  const MetricInfo& info = metric.systems[system];
  Json entry;
  entry["system"] = toUtf8(result.systemNames[system]);
  entry["metric"] = toUtf8(metric.name);
  entry["lower_is_better"] = metric.lowerIsBetter;
  entry["score"] = info.MTrating;
  if (info.hasInterval) entry["interval"] = Json::array({info.lowerMTrating, info.upperMTrating});
  if (result.rawSamples) entry["samples"] = numbers(info.sampleRatings);
  if (result.segmentScores) entry["segments"] = numbers(info.segmentMTratings);
  // Starts as an object so that a metric without details gives {} and not null.
  Json details = Json::object();
  for (const auto& [name, value] : info.details) details[name] = value;
  entry["details"] = std::move(details);
  // The key is left out for the other systems, so readers must take its absence as false.
  if (info.baseline) entry["baseline"] = true;
  if (info.pairedBootstrap) {
    entry["paired_bs"] = {{"p", info.pairedBootstrap->p},
                          {"mean", info.pairedBootstrap->mean},
                          {"half_width", info.pairedBootstrap->halfWidth}};
  }
  if (info.pairedRandomizationP) entry["paired_ar"] = {{"p", *info.pairedRandomizationP}};
  // With pair comparisons there is one entry per metric, indexed by the same m as the metrics;
  // without them there is neither rank nor cluster.
  if (!result.comparisons.empty()) {
    entry["rank"] = result.comparisons[m].ranking[system].rank;
    entry["cluster"] = result.comparisons[m].ranking[system].cluster;
  }
  return entry;
}

// Per system and metric: its runs by the report's names, the numbers over them and each run's
// score; the median run named.
Json runsObject(const RunResult& result) {
  // The caller must have checked that result.runs is set.
  const RunsResult& runs = *result.runs;
  Json systems = Json::array();
  for (size_t s = 0; s < runs.systemNames.size(); ++s) {
    Json files = Json::array();
    for (size_t r = 0; r < runs.runs; ++r) {
      // The runs of one system lie next to each other in result.systemNames: with 3 runs per
      // system, system 1 owns entries 3, 4 and 5.
      files.push_back(toUtf8(result.systemNames[s * runs.runs + r]));
    }
    systems.push_back({{"system", toUtf8(runs.systemNames[s])}, {"runs", std::move(files)}});
  }
  Json entries = Json::array();
  for (size_t m = 0; m < runs.metrics.size(); ++m) {
    for (size_t s = 0; s < runs.metrics[m].size(); ++s) {
      const SystemRuns& own = runs.metrics[m][s];
      Json entry;
      entry["system"] = toUtf8(runs.systemNames[s]);
      entry["metric"] = toUtf8(result.metrics[m].name);
      entry["lower_is_better"] = result.metrics[m].lowerIsBetter;
      entry["mean"] = own.mean;
      entry["s_sel"] = own.selectionDeviation;
      // A missing s_opt is written as null, while a missing p below leaves its key out.
      entry["s_opt"] = own.optimizerDeviation ? Json(*own.optimizerDeviation) : Json(nullptr);
      if (own.baseline) entry["baseline"] = true;
      if (own.p) entry["p"] = *own.p;
      // medianRun counts within the system's own block, so it needs the same offset: system 2 with
      // 3 runs and median run 1 is entry 7.
      entry["median_run"] = toUtf8(result.systemNames[s * runs.runs + own.medianRun]);
      entry["run_scores"] = numbers(own.runScores);
      entries.push_back(std::move(entry));
    }
  }
  Json document = {
      {"runs_per_system", runs.runs},  {"resamples", runs.resamples},
      {"shuffles", runs.shuffles},     {"baseline", toUtf8(runs.systemNames[runs.baseline])},
      {"systems", std::move(systems)}, {"results", std::move(entries)}};
  // Without pair tests the document ends here, with neither a correction nor pairs.
  if (runs.pairs.empty()) return document;
  Json pairs = Json::array();
  for (size_t m = 0; m < runs.pairs.size(); ++m) {
    for (const RunsPair& pair : runs.pairs[m]) {
      pairs.push_back({{"metric", toUtf8(result.metrics[m].name)},
                       {"system", toUtf8(runs.systemNames[pair.first])},
                       {"versus", toUtf8(runs.systemNames[pair.second])},
                       {"difference", pair.difference},
                       {"p", pair.p},
                       {"p_adjusted", pair.adjustedP}});
    }
  }
  document["correction"] = correctionName(runs.correction);
  document["pairs"] = std::move(pairs);
  return document;
}

// Both values are dereferenced unchecked. The callers test only p, so a pair that has p must have
// its adjusted p as well.
Json testOfPair(std::optional<double> p, std::optional<double> adjusted) {
  return {{"p", *p}, {"p_adjusted", *adjusted}};
}

// Every pair of every metric, the first system of each pair before the second in system order.
Json pairObjects(const RunResult& result) {
  // Indexes comparisons by metric, so it may be called only when they are filled, as write does.
  Json pairs = Json::array();
  for (size_t m = 0; m < result.metrics.size(); ++m) {
    const std::string metricName = toUtf8(result.metrics[m].name);
    for (const PairComparison& pair : result.comparisons[m].pairs) {
      Json entry;
      entry["metric"] = metricName;
      entry["system"] = toUtf8(result.systemNames[pair.first]);
      entry["versus"] = toUtf8(result.systemNames[pair.second]);
      entry["difference"] = pair.difference;
      if (pair.bootstrapP)
        entry["paired_bs"] = testOfPair(pair.bootstrapP, pair.bootstrapAdjustedP);
      if (pair.randomizationP) {
        entry["paired_ar"] = testOfPair(pair.randomizationP, pair.randomizationAdjustedP);
      }
      const std::optional<double> agreement = humanAgreementOfScores(metricName, pair.difference);
      // Needs both the user's request and a value for this metric; otherwise the key is left out.
      if (result.humanAgreement && agreement) entry["human_agreement"] = *agreement;
      pairs.push_back(std::move(entry));
    }
  }
  return pairs;
}

}  // namespace

std::string JsonReport::write(const RunResult& result, const ReportHeader& header,
                              const Analysis* analysis) const {
  Json document;
  document["version"] = header.version;
  document["signature"] = header.signature;
  Json command = Json::array();
  for (const std::string& argument : header.arguments) {
    command.push_back(toUtf8(adjustType(argument)));
  }
  document["command"] = std::move(command);
  // The seconds are a double, so a run of twelve seconds shows 12.0.
  document["run"] = {{"date", isoDate(header.start)},
                     {"seconds", std::difftime(header.end, header.start)}};
  // Only a run that warned has the key, so that other reports stay as they were.
  if (!header.warnings.empty()) {
    Json warnings = Json::array();
    for (const std::string& warning : header.warnings) {
      warnings.push_back(toUtf8(adjustType(warning)));
    }
    document["warnings"] = std::move(warnings);
  }
  Json systems = Json::array();
  for (const string_T& name : result.systemNames) systems.push_back(toUtf8(name));
  document["systems"] = std::move(systems);
  Json results = Json::array();
  // Results run metric by metric: all systems of the first metric, then all of the second.
  for (size_t m = 0; m < result.metrics.size(); ++m) {
    for (size_t j = 0; j < result.metrics[m].systems.size(); ++j) {
      results.push_back(resultObject(result, m, j));
    }
  }
  document["results"] = std::move(results);
  if (result.runs) document["runs"] = runsObject(result);
  if (!result.comparisons.empty()) {
    document["correction"] = correctionName(result.correction);
    document["alpha"] = result.alpha;
    document["pairs"] = pairObjects(result);
  }
  if (analysis != nullptr) document["analysis"] = analysisJson(*analysis);
  std::string out;
  // Printing starts at indent 0, and one line end closes the document.
  appendValue(out, document, 0);
  out += '\n';
  return out;
}

}  // namespace quorvan
