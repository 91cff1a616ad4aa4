#include "writers/tsvReport.h"

#include <algorithm>

#include "stats/humanAgreement.h"
#include "util/support.h"

namespace quorvan {

namespace {

// A cell's text: the backslash and the carriage return as TSV readers expect them, every
// other character a report never writes as it is escaped as the text report does.
std::string escaped(stringView_T text) {
  string_T out;
  for (char_T c : text) {
    if (c == U'\\') {
      out += U"\\\\";
    } else if (c == U'\r') {
      out += U"\\r";
    } else if (needsEscape(c)) {
      appendEscape(out, c);
    } else {
      out += c;
    }
  }
  return toUtf8(out);
}

std::string escaped(std::string_view utf8) { return escaped(adjustType(utf8)); }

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
  // An escaped text.
  Row& cell(std::string_view value) {
    separate();
    out += value;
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
  // The signature, escaped.
  void end(std::string_view signature) {
    while (written < cells) separate();
    out += '\t';
    out += signature;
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
  row.cell(escaped(runs.systemNames[system]))
      .cell(std::to_string(run + 1))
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
  row.cell(own.baseline ? "1" : "0").cell(own.medianRun == run ? "1" : "0");
}

// A row per pair of systems and metric: the raw p-values in the paired tests' columns, the
// second system under versus, and the difference and adjusted p-values after the ranks.
void appendPairRows(std::string& out, const RunResult& result, const PairedColumns& paired,
                    size_t cells, size_t indexCells, const std::vector<std::string>& systemNames,
                    std::string_view signature) {
  for (size_t m = 0; m < result.metrics.size(); ++m) {
    const std::string metricName = escaped(result.metrics[m].name);
    const std::string plainName = toUtf8(result.metrics[m].name);
    for (const PairComparison& pair : result.comparisons[m].pairs) {
      Row row(out, cells);
      row.cell(systemNames[pair.first]).cell(metricName).skip(indexCells + 4);
      if (paired.bootstrap) row.number(*pair.bootstrapP).skip(2);
      if (paired.randomization) row.number(*pair.randomizationP);
      row.skip(2).cell(systemNames[pair.second]).number(pair.difference);
      if (paired.bootstrap) row.number(*pair.bootstrapAdjustedP);
      if (paired.randomization) row.number(*pair.randomizationAdjustedP);
      const std::optional<double> agreement = humanAgreementOfScores(plainName, pair.difference);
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
      const std::string first = escaped(runs.systemNames[pair.first]);
      Row row(out, cells);
      row.cell(first).cell(escaped(result.metrics[m].name)).skip(4).cell(first).skip(4);
      row.number(pair.p).skip(2).cell(escaped(runs.systemNames[pair.second]));
      row.number(pair.difference).number(pair.adjustedP).end(signature);
    }
  }
}

}  // namespace

std::string TsvReport::write(const RunResult& result, const ReportHeader& header) const {
  const PairedColumns paired = pairedColumns(result);
  std::string headerLine = "system\tmetric\tsegment";
  if (result.rawSamples) headerLine += "\tsample";
  headerLine += "\tscore\tlower\tupper";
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
  const std::string signature = escaped(std::string_view(header.signature));
  std::vector<std::string> systemNames;
  for (const string_T& name : result.systemNames) systemNames.push_back(escaped(name));
  // The segment and sample cells of a total row.
  const size_t indexCells = result.rawSamples ? 2 : 1;

  for (size_t m = 0; m < result.metrics.size(); ++m) {
    const MetricResults& metric = result.metrics[m];
    const std::string metricName = escaped(metric.name);
    for (size_t j = 0; j < metric.systems.size(); ++j) {
      const MetricInfo& info = metric.systems[j];
      Row row(out, cells);
      row.cell(systemNames[j]).cell(metricName).skip(indexCells).number(info.MTrating);
      if (info.hasInterval) {
        row.number(info.lowerMTrating).number(info.upperMTrating);
      } else {
        row.skip(2);
      }
      if (paired.bootstrap || paired.randomization) row.cell(info.baseline ? "1" : "0");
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
        row.cell(std::to_string(place.rank)).cell(std::to_string(place.cluster));
      }
      if (result.runs) addRunCells(row, *result.runs, m, j);
      row.end(signature);
    }
  }
  if (pairs) appendPairRows(out, result, paired, cells, indexCells, systemNames, signature);
  if (result.runs) appendRunsPairRows(out, result, cells, signature);
  // Each bootstrap sample's score in its own row, so that the samples of a system and
  // metric can be selected like its segments.
  if (result.rawSamples) {
    for (const MetricResults& metric : result.metrics) {
      const std::string metricName = escaped(metric.name);
      for (size_t j = 0; j < metric.systems.size(); ++j) {
        const std::vector<double>& samples = metric.systems[j].sampleRatings;
        for (size_t k = 0; k < samples.size(); ++k) {
          Row(out, cells)
              .cell(systemNames[j])
              .cell(metricName)
              .skip()
              .cell(std::to_string(k + 1))
              .number(samples[k])
              .end(signature);
        }
      }
    }
  }
  if (!result.segmentScores) return out;
  for (const MetricResults& metric : result.metrics) {
    const std::string metricName = escaped(metric.name);
    for (size_t j = 0; j < metric.systems.size(); ++j) {
      const std::vector<double>& segments = metric.systems[j].segmentMTratings;
      for (size_t i = 0; i < segments.size(); ++i) {
        Row row(out, cells);
        row.cell(systemNames[j]).cell(metricName).cell(std::to_string(i + 1));
        if (result.rawSamples) row.skip();
        row.number(segments[i]).end(signature);
      }
    }
  }
  return out;
}

}  // namespace quorvan
