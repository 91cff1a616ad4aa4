/*
 * Builds the plain-text report as one string that each section appends to, in a fixed order: head,
 * totals, paired tests, runs, pair matrices, segments and signature. Control characters in names
 * are escaped before they are printed, and one set of escaped names, with the width of the system
 * column, is handed on to the section writers. A section appears only when the result carries its
 * data, and the paired lines rely on this when they read optional values. Systems and metrics are
 * matched by position, so the vectors of the result must share one order.
 */
#include "writers/textReport.h"

#include <algorithm>

#include "util/support.h"
#include "writers/pairMatrix.h"

namespace quorvan {

namespace {

// The paired tests' numbers in columns: wide enough for any number of the report's
// precision, "-1.234e-05" at 4 digits.
void appendColumn(std::string& out, const std::string& number, int precision, bool right) {
  // The six covers what a number can have beside its digits: a sign, a point and an exponent such
  // as e-05. At 4 digits the width is 10, the length of the example above.
  const size_t width = static_cast<size_t>(precision) + 6;
  // Sizes are unsigned, so a number longer than the column must give zero here, as a plain
  // subtraction would wrap to a huge padding. Such a number is written whole and pushes the rest
  // of its line to the right.
  const size_t padding = width > number.size() ? width - number.size() : 0;
  if (right) out.append(padding, ' ');
  out += number;
  if (!right) out.append(padding, ' ');
}

// Looks for the flagged system in the first metric only; the caller uses the position for the
// other metrics too. It needs at least one metric, and with no system flagged the result is the
// number of systems, one past the last valid index.
size_t baselineOf(const RunResult& result) {
  const std::vector<MetricInfo>& systems = result.metrics.front().systems;
  auto isBaseline = [](const MetricInfo& info) { return info.baseline; };
  return static_cast<size_t>(std::find_if(systems.begin(), systems.end(), isBaseline) -
                             systems.begin());
}

}  // namespace

std::string TextReport::write(const RunResult& result, const ReportHeader& header) const {
  std::string out = "MT evaluation run on ";
  std::time_t now = std::time(nullptr);
  char date[64];  // the reentrant form: several runs may write reports at once
  if (const char* text = ctime_r(&now, date)) out += text;
  // The text of ctime_r ends in a newline of its own, so this one leaves an empty line after the
  // date; when no date could be formed it just ends the first line.
  out += "\nComputation finished in ";
  out += formatNumber(std::difftime(header.end, header.start), 6, true);
  out += " seconds\n\nParameters: ";
  for (const std::string& argument : header.arguments) {
    // Arguments are escaped like the names, so that they stay on the parameter line. Each is
    // followed by a space, the last one too.
    appendUtf8(out, escapeControls(adjustType(argument)));
    out += ' ';
  }
  out += "\n\n\nTotal score:\n\n";
  const Names names = namesOf(result);
  writeTotals(out, result, names);
  out += '\n';
  // The counts tell that a test ran. They must be checked first, because writePairedLine
  // dereferences the optional results of its test.
  if (result.pairedBootstrapSize > 0) writePairedTest(out, result, names, true);
  if (result.pairedRandomizationTrials > 0) writePairedTest(out, result, names, false);
  if (result.runs) writeRuns(out, *result.runs, names);
  if (!result.comparisons.empty()) {
    const PairMatrix matrix(names.systems, names.width, precision);
    if (result.pairedBootstrapSize > 0) {
      matrix.writeTest(out, result, result.comparisons, result.correction, true);
    }
    if (result.pairedRandomizationTrials > 0) {
      matrix.writeTest(out, result, result.comparisons, result.correction, false);
    }
    if (result.humanAgreement) matrix.writeHumanAgreement(out, result, result.comparisons);
  }
  if (result.segmentScores) writeSegments(out, result, names);
  if (options.signature) out += "Signature: " + header.signature + '\n';
  return out;
}

// Control characters in names are escaped so that they cannot break the report's lines;
// the name column is widened to fit an escaped name.
TextReport::Names TextReport::namesOf(const RunResult& result) {
  // The width starts from the length recorded in the result and can only grow, since an escape can
  // take more characters than the one it stands for. It counts characters of string_T, not bytes
  // of the UTF-8 output.
  Names names{{}, result.maxSystemNameLength, {}};
  for (const string_T& name : result.systemNames) {
    names.systems.push_back(escapeControls(name));
    names.width = std::max(names.width, names.systems.back().size());
  }
  for (const MetricResults& metric : result.metrics)
    names.metrics.push_back(escapeControls(metric.name));
  return names;
}

// Goes metric by metric and, within one, system by system, so the lines that compare systems on
// one score stand together. With raw samples the sample scores take the place of both the total
// and its interval.
void TextReport::writeTotals(std::string& out, const RunResult& result, const Names& names) const {
  for (size_t m = 0; m < result.metrics.size(); ++m) {
    const MetricResults& metric = result.metrics[m];
    for (size_t j = 0; j < metric.systems.size(); ++j) {
      const MetricInfo& info = metric.systems[j];
      appendRightAligned(out, names.systems[j], names.width);
      out += ":\t";
      appendRightAligned(out, names.metrics[m], 10);
      out += ":\t";
      if (result.rawSamples) {
        // Every sample is followed by a tab, so the line of a system with three samples holds five
        // tabs, two of them from the labels, and ends in one. Without samples nothing follows the
        // labels.
        for (double sample : info.sampleRatings) {
          out += formatNumber(sample, precision, true);
          out += '\t';
        }
      } else {
        out += formatNumber(info.MTrating, precision, true);
        if (info.hasInterval) {
          out += " [ ";
          out += formatNumber(info.lowerMTrating, precision, true);
          out += "; ";
          out += formatNumber(info.upperMTrating, precision, true);
          out += "]";
        }
      }
      out += '\n';
      if (options.details) writeDetails(out, info);
    }
  }
}

// Writes one indented line per detail, so it must run after the newline of the total it belongs
// to.
void TextReport::writeDetails(std::string& out, const MetricInfo& info) const {
  for (const auto& [name, value] : info.details) {
    out += '\t';
    out += name;
    out += ":\t";
    out += formatNumber(value, precision, true);
    out += '\n';
  }
}

// One line per system, one cell per metric, as papers tabulate runs: the mean over runs, then
// s_sel, s_opt and p, "-" where a number does not exist (one run, the baseline).
void TextReport::writeRuns(std::string& out, const RunsResult& runs, const Names& names) const {
  // A system here stands for several runs, so these names differ from those of the other sections
  // and get a width of their own. The metric names are still shared by index.
  std::vector<string_T> systems;
  size_t width = 0;
  for (const string_T& name : runs.systemNames) {
    systems.push_back(escapeControls(name));
    width = std::max(width, systems.back().size());
  }
  auto optional = [&](const std::optional<double>& value) {
    return value ? formatNumber(*value, precision, true) : std::string("-");
  };
  out += "Training runs against ";
  appendUtf8(out, systems[runs.baseline]);
  out +=
      " (" + std::to_string(runs.runs) + " runs per system, " + std::to_string(runs.resamples) +
      " resamples per run, " + std::to_string(runs.shuffles) +
      " shuffles):\nmean over runs (s_sel/s_opt/p), p by stratified approximate randomization\n\n";
  // An empty name padded to the column's width, with a space where the rows have their colon, puts
  // the metric headings over their cells.
  appendRightAligned(out, string_T(), width);
  out += " \t";
  for (size_t m = 0; m < runs.metrics.size(); ++m) {
    appendUtf8(out, names.metrics[m]);
    out += m + 1 < runs.metrics.size() ? " (s_sel/s_opt/p)\t" : " (s_sel/s_opt/p)\n";
  }
  for (size_t s = 0; s < systems.size(); ++s) {
    appendRightAligned(out, systems[s], width);
    out += ":\t";
    for (size_t m = 0; m < runs.metrics.size(); ++m) {
      const SystemRuns& own = runs.metrics[m][s];
      out += formatNumber(own.mean, precision, true) + " (" +
             formatNumber(own.selectionDeviation, precision, true) + '/' +
             optional(own.optimizerDeviation) + '/' +
             (own.p ? formatNumber(*own.p, precision, false) : std::string("-")) + ')';
      // The last metric ends the line and the others a cell, by the same rule as in the heading,
      // so both have equally many tabs.
      out += m + 1 < runs.metrics.size() ? '\t' : '\n';
    }
  }
  out += '\n';
  // The pairs index the systems of the runs, not names.systems, so the names and width worked out
  // here are passed on.
  if (!runs.pairs.empty()) writeRunsPairs(out, runs, names, systems, width);
}

// Metric after metric, every pair of systems: the difference of their means and both p-values.
void TextReport::writeRunsPairs(std::string& out, const RunsResult& runs, const Names& names,
                                const std::vector<string_T>& systems, size_t width) const {
  out += "Every pair of systems by stratified approximate randomization (" +
         std::to_string(runs.shuffles) + " shuffles), p-values adjusted by " +
         correctionName(runs.correction) +
         ":\nmean of the first minus the second, p, adjusted p (* for adjusted p < 0.05)\n\n";
  for (size_t m = 0; m < runs.pairs.size(); ++m) {
    for (const RunsPair& pair : runs.pairs[m]) {
      appendRightAligned(out, names.metrics[m], 10);
      out += ":\t";
      appendRightAligned(out, systems[pair.first], width);
      out += " vs ";
      appendUtf8(out, systems[pair.second]);
      out += ":\t" + formatNumber(pair.difference, precision, true) +
             "  p = " + formatNumber(pair.p, precision, false) +
             "  adjusted = " + formatNumber(pair.adjustedP, precision, false);
      // The star goes by the adjusted p: a pair with a raw p of 0.02 and an adjusted one of 0.06
      // gets none.
      out += pair.adjustedP < 0.05 ? " *\n" : "\n";
    }
  }
  out += '\n';
}

// Prints segment by segment, with a block per system and a line per metric in it: 3 segments, 2
// systems and 2 metrics give 6 blocks of 2 lines. Each system needs a score for every segment up
// to numOfSentences, as the scores are read by index.
void TextReport::writeSegments(std::string& out, const RunResult& result,
                               const Names& names) const {
  const size_t systems = result.numOfCandidates;
  for (unsigned i = 0; i < result.numOfSentences; ++i) {
    for (size_t j = 0; j < systems; ++j) {
      for (size_t m = 0; m < result.metrics.size(); ++m) {
        const MetricResults& metric = result.metrics[m];
        appendRightAligned(out, names.systems[j], names.width);
        out += ":\t";
        // Segments are shown from 1 while their scores are indexed from 0.
        out += std::to_string(i + 1);
        out += ":\t";
        appendRightAligned(out, names.metrics[m], 10);
        out += ":\t";
        out += formatNumber(metric.systems[j].segmentMTratings[i], precision, false);
        out += '\n';
      }
      out += '\n';
    }
  }
}

// Metric after metric, the baseline's line first, then the other systems in report order.
void TextReport::writePairedTest(std::string& out, const RunResult& result, const Names& names,
                                 bool bootstrap) const {
  const size_t baseline = baselineOf(result);
  out += bootstrap ? "Paired bootstrap resampling against " : "Approximate randomization against ";
  appendUtf8(out, names.systems[baseline]);
  if (bootstrap) {
    out += " (" + std::to_string(result.pairedBootstrapSize) + " resamples):\n";
    out += "score, mean \u00b1 half-width of the 95% interval over the resamples, p-value";
  } else {
    out += " (" + std::to_string(result.pairedRandomizationTrials) + " trials):\nscore, p-value";
  }
  out += " (* for p < 0.05)\n\n";
  for (size_t m = 0; m < result.metrics.size(); ++m) {
    writePairedLine(out, result, names, m, baseline, bootstrap);
    for (size_t j = 0; j < result.metrics[m].systems.size(); ++j) {
      // The baseline's line is already written above, so it is left out here.
      if (j != baseline) writePairedLine(out, result, names, m, j, bootstrap);
    }
  }
  out += '\n';
}

void TextReport::writePairedLine(std::string& out, const RunResult& result, const Names& names,
                                 size_t m, size_t j, bool bootstrap) const {
  const MetricResults& metric = result.metrics[m];
  const MetricInfo& info = metric.systems[j];
  appendRightAligned(out, names.systems[j], names.width);
  out += ":\t";
  appendRightAligned(out, names.metrics[m], 10);
  out += ":\t";
  appendColumn(out, formatNumber(info.MTrating, precision, true), precision, true);
  // The baseline is not tested against itself. Its line must end here, before the optional test
  // results are read, which it need not have.
  if (info.baseline) {
    out +=
        metric.lowerIsBetter ? "  baseline, lower is better\n" : "  baseline, higher is better\n";
    return;
  }
  if (bootstrap) {
    out += "  ";
    // The mean is padded on the left and the half-width on the right, so the signs between them
    // and the p-values line up from system to system.
    appendColumn(out, formatNumber(info.pairedBootstrap->mean, precision, true), precision, true);
    out += " \u00b1 ";
    appendColumn(out, formatNumber(info.pairedBootstrap->halfWidth, precision, true), precision,
                 false);
  }
  // Only the value of this section's test is read, as the other is absent when just one test ran.
  const double p = bootstrap ? info.pairedBootstrap->p : *info.pairedRandomizationP;
  out += "  p = ";
  out += formatNumber(p, precision, false);
  // The star goes by the unrounded p: 0.049996 rounds to 0.05 at four digits and is starred, while
  // exactly 0.05 is not.
  out += p < 0.05 ? " *\n" : "\n";
}

}  // namespace quorvan
