#include "textReport.h"

#include <algorithm>

#include "../support.h"

std::string TextReport::write(const RunResult& result, const ReportHeader& header) const {
  std::string out = "MT evaluation run on ";
  std::time_t now = std::time(nullptr);
  out += std::ctime(&now);
  out += "\nComputation finished in ";
  out += formatNumber(std::difftime(header.end, header.start), 6, true);
  out += " seconds\n\nParameters: ";
  for (const std::string& argument : header.arguments) {
    appendUtf8(out, escapeControls(adjustType(argument)));
    out += ' ';
  }
  out += "\n\n\nTotal score:\n\n";
  const Names names = namesOf(result);
  writeTotals(out, result, names);
  out += '\n';
  if (result.segmentScores) writeSegments(out, result, names);
  return out;
}

// Control characters in names are escaped so that they cannot break the report's lines;
// the name column is widened to fit an escaped name.
TextReport::Names TextReport::namesOf(const RunResult& result) {
  Names names{{}, result.maxSystemNameLength, {}};
  for (const string_T& name : result.systemNames) {
    names.systems.push_back(escapeControls(name));
    names.width = std::max(names.width, names.systems.back().size());
  }
  for (const MetricResults& metric : result.metrics) names.metrics.push_back(escapeControls(metric.name));
  return names;
}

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
    }
  }
}

void TextReport::writeSegments(std::string& out, const RunResult& result,
                               const Names& names) const {
  const size_t systems = result.numOfCandidates;
  for (unsigned i = 0; i < result.numOfSentences; ++i) {
    for (size_t j = 0; j < systems; ++j) {
      for (size_t m = 0; m < result.metrics.size(); ++m) {
        const MetricResults& metric = result.metrics[m];
        appendRightAligned(out, names.systems[j], names.width);
        out += ":\t";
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
