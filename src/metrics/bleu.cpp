/*
 * Computes BLEU from a flat array of statistics per segment: computeStatistics fills it, and score
 * rates an array of the same layout holding sums. Matches, totals and the two lengths are found
 * through the index helpers, so writer and readers must agree on them. Once setSmoothing has
 * stored a rule, score and segmentScore hand the work to BleuSmoothing, and signatureField records
 * that choice.
 */
#include "metrics/bleu.h"

#include <cmath>
#include <cstdlib>

#include "util/support.h"

namespace quorvan {

Bleu::Bleu(const char* ngramsInput) : NgramMetric(ngramsInput) {
  name = U"BLEU";
  // The text is compared, not the parsed orders, so "1,2-4" gets a suffix although it lists the
  // same orders.
  if (std::string_view(ngramsInput) != "1-4") name += U"_" + adjustType(ngramsInput);
}

int Bleu::getRefCount(int candCount, const vectSb& refs) const {
  int dist = static_cast<int>(refs.front()->words.size()) - candCount;
  for (const auto* ref : refs) {
    int d = static_cast<int>(ref->words.size()) - candCount;
    // dist is signed, which lets the next line settle ties: for 10 candidate words and references
    // of 12 and 8, dist goes from 2 to -2 and the result is 8. refs must not be empty.
    if (std::abs(d) < std::abs(dist)) dist = d;
    if (std::abs(d) == std::abs(dist) && dist > 0) dist = d;
  }
  return candCount + dist;
}

void Bleu::computeStatistics(const SegmentInput& segment, MetricScratch*, double* stats) const {
  const int candWords = static_cast<int>(segment.cand->words.size());
  std::fill_n(stats, statisticsSize(), 0.0);
  const std::vector<NgramPattern>& patterns = segment.counts->getPatterns();
  const std::vector<int>& clipCount = segment.counts->getClipCount();
  for (size_t k = 0; k < patterns.size(); ++k) {
    if (patterns[k].length > static_cast<unsigned>(maxNgramLength)) break;  // sorted by length
    stats[matchesAt(static_cast<int>(patterns[k].length))] += clipCount[k];
  }
  for (int n = 1; n <= maxNgramLength; ++n) stats[totalAt(n)] = ngramsIn(candWords, n);
  stats[candLengthAt()] = candWords;
  stats[refLengthAt()] = getRefCount(candWords, *segment.refs);
}

// Orders without any match are left out of the mean, as if their precision were 1; the
// mean divides by the largest order, not by the number of orders listed.
void Bleu::setSmoothing(const BleuSmoothing& rule, bool effectiveForSegments) {
  for (size_t k = 0; k < ngrams.size(); ++k) {
    // The smoothing rule reads matches and totals as unbroken runs from order 1, so a list such as
    // 1,3 is refused. The throw comes before any member changes.
    if (ngrams[k] != static_cast<int>(k) + 1) throw BAD_PARAM;
  }
  smoothing = rule;
  segmentEffectiveOrder = effectiveForSegments;
}

double Bleu::segmentScore(const double* stats) const {
  if (!smoothing || !segmentEffectiveOrder) return score(stats);
  // Works on a copy, so that score keeps the rule as it was set. If order 4 has a total of 0,
  // effective order averages the first three orders instead of returning 0.
  BleuSmoothing rule = *smoothing;
  rule.effectiveOrder = true;
  return rule.score(stats + matchesAt(1), stats + totalAt(1), maxNgramLength, stats[candLengthAt()],
                    stats[refLengthAt()]);
}

std::string Bleu::signatureField() const {
  std::string field = "bleu:" + ngramListText();
  if (!smoothing) return field;
  field += ",smooth:" + std::string(BleuSmoothing::nameOf(smoothing->method));
  // Only these two methods use the value in their score.
  if (smoothing->method == BleuSmoothing::Method::FLOOR ||
      smoothing->method == BleuSmoothing::Method::ADD_K) {
    field += '-' + shortestNumber(smoothing->value);
  }
  if (smoothing->effectiveOrder) return field + ",eff";
  return segmentEffectiveOrder ? field + ",eff:segments" : field;
}

double Bleu::score(const double* sums) const {
  const double candLength = sums[candLengthAt()];
  const double refLength = sums[refLengthAt()];
  if (smoothing) {
    return smoothing->score(sums + matchesAt(1), sums + totalAt(1), maxNgramLength, candLength,
                            refLength);
  }
  // An empty closest reference is no reason for 0: the brevity penalty is then 1 and the
  // precisions say how good the candidate is against all references.
  if (candLength == 0) return 0;
  double sum = 0;
  bool used = false;
  for (int n : ngrams) {
    const double found = sums[matchesAt(n)];
    // Skipping also keeps log(0) out of the sum. For orders 1-4 with precisions 0.5 and 0.25 and
    // no longer match, the mean is exp(ln(0.125) / 4), about 0.59.
    if (found == 0) continue;
    sum += std::log(found / sums[totalAt(n)]);
    used = true;
  }
  if (!used) return 0;
  return std::exp(sum / maxNgramLength) * brevityPenalty(candLength, refLength);
}

double Bleu::brevityPenalty(double candLength, double refLength) {
  // Lengths 8 and 10 give exp(-0.25), about 0.78. details may pass a candidate length of 0: the
  // floating-point quotient is then infinite and the penalty 0, or 1 if both lengths are 0.
  return refLength > candLength ? std::exp(1 - refLength / candLength) : 1;
}

Details Bleu::details(const double* sums) const {
  Details parts;
  for (int n : ngrams) {
    // These precisions come from the plain sums, even when a smoothing rule shapes the score.
    parts.emplace_back("precision_" + std::to_string(n),
                       ratioOrZero(sums[matchesAt(n)], sums[totalAt(n)]));
  }
  const double candLength = sums[candLengthAt()];
  const double refLength = sums[refLengthAt()];
  parts.emplace_back("brevity_penalty", brevityPenalty(candLength, refLength));
  parts.emplace_back("candidate_length", candLength);
  parts.emplace_back("reference_length", refLength);
  parts.emplace_back("length_ratio", ratioOrZero(candLength, refLength));
  return parts;
}

}  // namespace quorvan
