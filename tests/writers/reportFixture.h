#pragma once

#include <cmath>

#include "stats/results.h"
#include "writers/reportHeader.h"

namespace quorvan {

// Two systems, one with a name that needs escaping, two metrics, two segments: every part
// a writer can show, filled in by hand.
inline RunResult sampleResult() {
  RunResult result;
  result.systemNames = {U"base", U"tab\there \"q\" \\ \u00FCber\nline"};
  result.maxSystemNameLength = 4;
  result.numOfSentences = 2;
  result.numOfCandidates = 2;
  result.numOfReferences = 1;
  result.segmentScores = true;

  MetricInfo bleuBase;
  bleuBase.MTrating = 0.1;
  bleuBase.hasInterval = true;
  bleuBase.lowerMTrating = 0.05;
  bleuBase.upperMTrating = 0.25;
  bleuBase.segmentMTratings = {0.5, 1.0 / 3};
  bleuBase.details = {{"precision_1", 0.75}, {"brevity_penalty", 1}, {"candidate_length", 1234}};
  MetricInfo bleuOther = bleuBase;
  bleuOther.MTrating = 4.1752050594835e+78;
  bleuOther.segmentMTratings = {0, std::nan("")};

  MetricInfo terBase;
  terBase.MTrating = 0;
  terBase.segmentMTratings = {0.25, 2.0 / 3};
  terBase.details = {{"edits", 3}, {"reference_length", 12}};
  MetricInfo terOther = terBase;
  terOther.MTrating = 1.0 / 3;

  result.metrics = {{U"BLEU", false, {bleuBase, bleuOther}}, {U"TER", true, {terBase, terOther}}};
  return result;
}

// The same results with the paired tests against the first system.
inline RunResult pairedResult(bool bootstrap, bool randomization) {
  RunResult result = sampleResult();
  for (MetricResults& metric : result.metrics) {
    metric.systems[0].baseline = true;
    if (bootstrap) metric.systems[1].pairedBootstrap = PairedBootstrap{0.015, 0.2, 0.125};
    if (randomization) metric.systems[1].pairedRandomizationP = 0.5;
  }
  return result;
}

// The paired results with both tests over every pair (one pair per metric), Holm-adjusted.
inline RunResult everyPairResult() {
  RunResult result = pairedResult(true, true);
  result.correction = Correction::HOLM;
  result.humanAgreement = true;
  for (const MetricResults& metric : result.metrics) {
    MetricComparisons& pairs = result.comparisons.emplace_back();
    pairs.systems = 2;
    pairs.pairs.push_back(PairComparison{
        0, 1, metric.systems[0].MTrating - metric.systems[1].MTrating, 0.015, 0.03, 0.5, 0.75});
    pairs.ranking = metric.lowerIsBetter ? std::vector<RankedSystem>{{1, 1}, {2, 1}}
                                         : std::vector<RankedSystem>{{2, 1}, {1, 1}};
  }
  return result;
}

inline ReportHeader sampleHeader() {
  return {{"-c", "base", "caf\xE9", "-b"}, 0, 2, "1.2.3", "quorvan 1.2.3|refs:1|bleu:1-4"};
}

}  // namespace quorvan
