#include "writers/tsvReport.h"

#include <algorithm>

#include "stats/humanAgreement.h"
#include "util/support.h"

namespace quorvan {

namespace {

std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

// Which paired tests ran, and so which of their columns the table has.
struct PairedColumns {
  bool bootstrap = false;
  bool randomization = false;
};

PairedColumns pairedColumns(const RunResult& result) {
  PairedColumns columns;
  for (const MetricResults& metric : result.metrics) {
    for (const MetricInfo& info : metric.systems) {
      columns.bootstrap |= info.pairedBootstrap.has_value();
      columns.randomization |= info.pairedRandomizationP.has_value();
    }
  }
  return columns;
}

// One row: its cells, then the empty cells up to the signature.
class Row {
 public:
  Row(std::string& out, size_t cells) : out(out), cells(cells) {}
  Row& text(std::string_view value) {
    separate();
    out += escaped(value);
    return *this;
  }
  Row& number(double value) {
    separate();
    out += shortestNumber(value);
    return *this;
  }
  Row& skip(size_t count = 1) {
    for (size_t i = 0; i < count; ++i) separate();
    return *this;
  }
  void end(std::string_view signature) {
    while (written < cells) separate();
    out += '\t';
    out += escaped(signature);
    out += '\n';
  }

 private:
  void separate() {
    if (written++ > 0) out += '\t';
  }

  std::string& out;
  size_t cells;
  size_t written = 0;
};

// A run's row also carries its system's numbers over the runs; the run counts from 1, and the
// median run's row is marked.
void addRunCells(Row& row, const RunsResult& runs, size_t metric, size_t file) {
  const size_t system = file / runs.runs;
  const size_t run = file % runs.runs;
  const SystemRuns& own = runs.metrics[metric][system];
  row.text(toUtf8(runs.systemNames[system]))
      .text(std::to_string(run + 1))
      .number(own.mean)
      .number(own.selectionDeviation);
  if (own.optimizerDeviation) {
    row.number(*own.optimizerDeviation);
  } else {
    row.skip();
  }
  if (own.p) {
    row.number(*own.p);
  } else {
    row.skip();
  }
  row.text(own.baseline ? "1" : "0").text(own.medianRun == run ? "1" : "0");
}

// A row per pair of systems and metric: the raw p-values in the paired tests' columns, the
// second system under versus, and the difference and adjusted p-values after the ranks.
void appendPairRows(std::string& out, const RunResult& result, const PairedColumns& paired,
                    size_t cells, std::string_view signature) {
  for (size_t m = 0; m < result.metrics.size(); ++m) {
    const std::string metricName = toUtf8(result.metrics[m].name);
    for (const PairComparison& pair : result.comparisons[m].pairs) {
      Row row(out, cells);
      row.text(toUtf8(result.systemNames[pair.first])).text(metricName).skip(5);
      if (paired.bootstrap) row.number(*pair.bootstrapP).skip(2);
      if (paired.randomization) row.number(*pair.randomizationP);
      row.skip(2).text(toUtf8(result.systemNames[pair.second])).number(pair.difference);
      if (paired.bootstrap) row.number(*pair.bootstrapAdjustedP);
      if (paired.randomization) row.number(*pair.randomizationAdjustedP);
      const std::optional<double> agreement = humanAgreementOfScores(metricName, pair.difference);
      if (result.humanAgreement && agreement) row.number(*agreement);
      row.end(signature);
    }
  }
}

// A row per pair of systems of runs and metric: the first system, the raw p under runs_p, the
// second under versus, the difference of the means and the adjusted p.
void appendRunsPairRows(std::string& out, const RunResult& result, size_t cells,
                        std::string_view signature) {
  const RunsResult& runs = *result.runs;
  for (size_t m = 0; m < runs.pairs.size(); ++m) {
    for (const RunsPair& pair : runs.pairs[m]) {
      const std::string first = toUtf8(runs.systemNames[pair.first]);
      Row row(out, cells);
      row.text(first).text(toUtf8(result.metrics[m].name)).skip(4).text(first).skip(4);
      row.number(pair.p).skip(2).text(toUtf8(runs.systemNames[pair.second]));
      row.number(pair.difference).number(pair.adjustedP).end(signature);
    }
  }
}

}  // namespace

std::string TsvReport::write(const RunResult& result, const ReportHeader& header) const {
  const PairedColumns paired = pairedColumns(result);
  std::string headerLine = "system\tmetric\tsegment\tscore\tlower\tupper";
  if (paired.bootstrap || paired.randomization) headerLine += "\tbaseline";
  if (paired.bootstrap) headerLine += "\tpaired_bs_p\tpaired_bs_mean\tpaired_bs_half_width";
  if (paired.randomization) headerLine += "\tpaired_ar_p";
  const bool pairs = !result.comparisons.empty();
  if (pairs) {
    headerLine += "\trank\tcluster\tversus\tdifference";
    if (paired.bootstrap) headerLine += "\tpaired_bs_p_adjusted";
    if (paired.randomization) headerLine += "\tpaired_ar_p_adjusted";
    if (result.humanAgreement) headerLine += "\thuman_agreement";
  }
  if (result.runs) {
    headerLine += "\truns_system\trun\truns_mean\ts_sel\ts_opt\truns_p\truns_baseline\tmedian_run";
    if (!result.runs->pairs.empty()) headerLine += "\tversus\tdifference\truns_p_adjusted";
  }
  const size_t cells =
      static_cast<size_t>(std::count(headerLine.begin(), headerLine.end(), '\t')) + 1;
  std::string out = headerLine + "\tsignature\n";

  for (size_t m = 0; m < result.metrics.size(); ++m) {
    const MetricResults& metric = result.metrics[m];
    const std::string metricName = toUtf8(metric.name);
    for (size_t j = 0; j < metric.systems.size(); ++j) {
      const MetricInfo& info = metric.systems[j];
      Row row(out, cells);
      row.text(toUtf8(result.systemNames[j])).text(metricName).skip().number(info.MTrating);
      if (info.hasInterval) {
        row.number(info.lowerMTrating).number(info.upperMTrating);
      } else {
        row.skip(2);
      }
      if (paired.bootstrap || paired.randomization) row.text(info.baseline ? "1" : "0");
      if (paired.bootstrap && info.pairedBootstrap) {
        row.number(info.pairedBootstrap->p)
            .number(info.pairedBootstrap->mean)
            .number(info.pairedBootstrap->halfWidth);
      } else if (paired.bootstrap) {
        row.skip(3);
      }
      if (info.pairedRandomizationP) {
        row.number(*info.pairedRandomizationP);
      } else if (paired.randomization) {
        row.skip();
      }
      if (pairs) {
        const RankedSystem& place = result.comparisons[m].ranking[j];
        row.text(std::to_string(place.rank)).text(std::to_string(place.cluster));
      }
      if (result.runs) addRunCells(row, *result.runs, m, j);
      row.end(header.signature);
    }
  }
  if (pairs) appendPairRows(out, result, paired, cells, header.signature);
  if (result.runs) appendRunsPairRows(out, result, cells, header.signature);
  if (!result.segmentScores) return out;
  for (const MetricResults& metric : result.metrics) {
    const std::string metricName = toUtf8(metric.name);
    for (size_t j = 0; j < metric.systems.size(); ++j) {
      const std::string systemName = toUtf8(result.systemNames[j]);
      const std::vector<double>& segments = metric.systems[j].segmentMTratings;
      for (size_t i = 0; i < segments.size(); ++i) {
        Row(out, cells)
            .text(systemName)
            .text(metricName)
            .text(std::to_string(i + 1))
            .number(segments[i])
            .end(header.signature);
      }
    }
  }
  return out;
}

}  // namespace quorvan
