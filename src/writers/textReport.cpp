#include "textReport.h"

#include "../support.h"

std::string TextReport::write(const RunResult& result, const ReportHeader& header) const {
  std::string out = "MT evaluation run on ";
  std::time_t now = std::time(nullptr);
  out += std::ctime(&now);
  out += "\nComputation finished in ";
  out += formatNumber(std::difftime(header.end, header.start), 6, true);
  out += " seconds\n\nParameters: ";
  for (const std::string& argument : header.arguments) {
    appendUtf8(out, adjustType(argument));
    out += ' ';
  }
  out += "\n\n\nTotal score:\n\n";
  writeTotals(out, result);
  out += '\n';
  if (result.segmentScores) writeSegments(out, result);
  if (options.signature) out += "Signature: " + header.signature + '\n';
  return out;
}

void TextReport::writeTotals(std::string& out, const RunResult& result) const {
  for (const MetricResults& metric : result.metrics) {
    for (size_t j = 0; j < metric.systems.size(); ++j) {
      const MetricInfo& info = metric.systems[j];
      appendRightAligned(out, result.systemNames[j], result.maxSystemNameLength);
      out += ":\t";
      appendRightAligned(out, metric.name, 10);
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
      if (options.details) writeDetails(out, info);
    }
  }
}

void TextReport::writeDetails(std::string& out, const MetricInfo& info) const {
  for (const auto& [name, value] : info.details) {
    out += '\t';
    out += name;
    out += ":\t";
    out += formatNumber(value, precision, true);
    out += '\n';
  }
}

void TextReport::writeSegments(std::string& out, const RunResult& result) const {
  const size_t systems = result.numOfCandidates;
  for (unsigned i = 0; i < result.numOfSentences; ++i) {
    for (size_t j = 0; j < systems; ++j) {
      for (const MetricResults& metric : result.metrics) {
        appendRightAligned(out, result.systemNames[j], result.maxSystemNameLength);
        out += ":\t";
        out += std::to_string(i + 1);
        out += ":\t";
        appendRightAligned(out, metric.name, 10);
        out += ":\t";
        out += formatNumber(metric.systems[j].segmentMTratings[i], precision, false);
        out += '\n';
      }
      out += '\n';
    }
  }
}
