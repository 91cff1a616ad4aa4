/*
 * Writes triangular text tables, one per metric, that compare each system with those ranked above
 * it. Both public methods sort the systems best first, let writeRowStart print the left part of a
 * row, and then add one entry per better system. They append to the caller's string. Sorted
 * positions and system indexes are different things here: order[k] turns a position into the index
 * that names, rankings and pairs expect.
 */
#include "writers/pairMatrix.h"

#include "stats/humanAgreement.h"
#include "util/support.h"

namespace quorvan {

namespace {

// The comparison is strict, so an adjusted p of exactly 0.05 gets a dot.
constexpr double SIGNIFICANCE = 0.05;

std::vector<double> scoresOf(const MetricResults& metric) {
  std::vector<double> scores;
  for (const MetricInfo& info : metric.systems) scores.push_back(info.MTrating);
  return scores;
}

}  // namespace

// j is the system's index in the result, not its row in the table; names, ranking and
// metric.systems must share that order.
void PairMatrix::writeRowStart(std::string& out, const MetricResults& metric,
                               const MetricComparisons& pairs, size_t j) const {
  appendRightAligned(out, names[j], width);
  out += ":\t";
  appendRightAligned(out, escapeControls(metric.name), 10);
  out += ":\t";
  appendRightAligned(out, adjustType(std::to_string(pairs.ranking[j].rank)), 3);
  appendRightAligned(out, adjustType(std::to_string(pairs.ranking[j].cluster)), 4);
  out += "  ";
  appendRightAligned(out, adjustType(formatNumber(metric.systems[j].MTrating, precision, true)),
                     static_cast<size_t>(precision) + 6);
}

// comparisons needs an entry for each metric, and its pairs must hold the adjusted p-values of the
// chosen test, which are dereferenced unchecked.
void PairMatrix::writeTest(std::string& out, const RunResult& result,
                           std::span<const MetricComparisons> comparisons, Correction correction,
                           bool bootstrap) const {
  out += bootstrap ? "Every pair by paired bootstrap resampling (" +
                         std::to_string(result.pairedBootstrapSize) + " resamples"
                   : "Every pair by approximate randomization (" +
                         std::to_string(result.pairedRandomizationTrials) + " trials";
  out += correction == Correction::NONE
             ? "):\n"
             : std::string("), p-values adjusted by ") + correctionName(correction) + ":\n";
  out +=
      "rank, cluster, score, then for each better-ranked system from rank 1 on: * where this "
      "one is significantly worse (p < 0.05), . where not\n\n";
  for (size_t m = 0; m < result.metrics.size(); ++m) {
    const MetricResults& metric = result.metrics[m];
    const MetricComparisons& pairs = comparisons[m];
    const std::vector<size_t> order = bestFirst(scoresOf(metric), metric.lowerIsBetter);
    for (size_t k = 0; k < order.size(); ++k) {
      writeRowStart(out, metric, pairs, order[k]);
      // The best system has no marks, so its row ends at the score without a trailing space.
      if (k > 0) out += ' ';
      // Row k carries k marks: the third row has two, first against the best system and then
      // against the second.
      for (size_t better = 0; better < k; ++better) {
        const PairComparison& pair = pairs.pair(order[better], order[k]);
        const double p = bootstrap ? *pair.bootstrapAdjustedP : *pair.randomizationAdjustedP;
        out += ' ';
        out += p < SIGNIFICANCE ? '*' : '.';
      }
      out += '\n';
    }
    out += metric.lowerIsBetter ? "(lower is better)\n\n" : "(higher is better)\n\n";
  }
}

void PairMatrix::writeHumanAgreement(std::string& out, const RunResult& result,
                                     std::span<const MetricComparisons> comparisons) const {
  bool first = true;
  for (size_t m = 0; m < result.metrics.size(); ++m) {
    const MetricResults& metric = result.metrics[m];
    const std::string name = toUtf8(metric.name);
    // The difference 0 is only a probe: an empty answer means the metric has no curve and is
    // skipped.
    if (!humanAgreement(name, 0)) continue;
    // The heading waits for the first metric with a curve, so nothing at all is written when there
    // is none.
    if (first) {
      out +=
          "Human agreement (Kocmi et al. 2024): rank, cluster, score, then for each "
          "better-ranked system from rank 1 on the expected % of human judgements that agree "
          "with the difference\n\n";
      first = false;
    }
    const std::vector<size_t> order = bestFirst(scoresOf(metric), metric.lowerIsBetter);
    for (size_t k = 0; k < order.size(); ++k) {
      writeRowStart(out, metric, comparisons[m], order[k]);
      if (k > 0) out += ' ';
      for (size_t better = 0; better < k; ++better) {
        const double difference = comparisons[m].pair(order[better], order[k]).difference;
        out += ' ';
        // Relies on the probe above having let through only metrics with a curve, since the value
        // is dereferenced unchecked.
        appendRightAligned(
            out, adjustType(formatNumber(*humanAgreementOfScores(name, difference), 4, false)), 5);
      }
      out += '\n';
    }
    out += '\n';
  }
}

}  // namespace quorvan
