#include "nist.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "../support.h"

void NgramInfoTable::clear() {
  nodes.assign(1, Node{});
  edges.clear(0);
}

void NgramInfoTable::addReference(const std::vector<SimpleWord>& words, int maxLength,
                                  int refIdentifier) {
  for (size_t p = 0; p < words.size(); ++p) {
    unsigned node = 0;
    const size_t end = std::min(words.size(), p + static_cast<size_t>(std::max(maxLength, 0)));
    for (size_t i = p; i < end; ++i) {
      const auto fresh = static_cast<unsigned>(nodes.size());
      unsigned child = edges.insert(node, words[i], fresh);
      if (child == fresh) nodes.push_back(Node{node});
      node = child;
      if (nodes[node].lastRef != refIdentifier) {
        nodes[node].lastRef = refIdentifier;
        ++nodes[node].sentences;
      }
    }
  }
}

void NgramInfoTable::computeWeights(int refWordsSum) {
  for (size_t x = 1; x < nodes.size(); ++x) {
    Node& node = nodes[x];
    const int prefix = nodes[node.parent].sentences;  // the root's is 0
    const double numerator = prefix != 0 ? prefix : refWordsSum;
    node.weight = std::log(numerator / node.sentences) / std::log(2.0);
  }
}

double NgramInfoTable::weight(const std::vector<SimpleWord>& ngram) const {
  unsigned node = 0;
  for (SimpleWord word : ngram) {
    node = find(node, word);
    if (node == NONE) return 0;
  }
  return nodes[node].weight;
}

Nist::Nist(const char* ngramsInput) : NgramMetric(ngramsInput) {
  ngramInfo.clear();
  refWordsSum = 0;
  name = U"NIST";
  if (std::string_view(ngramsInput) != "1-5") name += U"_" + adjustType(ngramsInput);
}

void Nist::initialize() {
  if (computeNist && ngramInfo.empty()) computeNgramCount();
}

void Nist::computeNgramCount() {
  const auto maxLength = static_cast<size_t>(std::max(globalMaxNgramLength, 0));
  size_t positions = 0;
  for (const vectSb& segment : references) {
    for (const auto* ref : segment) {
      for (size_t n = 1; n <= std::min(maxLength, ref->words.size()); ++n) {
        positions += ref->words.size() - n + 1;
      }
    }
  }
  ngramInfo.reserve(positions);
  int refIdentifier = 0;
  for (const vectSb& segment : references) {
    for (const auto* ref : segment) {
      refWordsSum += static_cast<int>(ref->words.size());
      ngramInfo.addReference(ref->words, globalMaxNgramLength, refIdentifier++);
    }
  }
  ngramInfo.computeWeights(refWordsSum);
}

std::unique_ptr<MetricInfo> Nist::getNewMetricInfo() {
  return std::make_unique<NistMetricInfo>(this, maxNgramLength);
}

int Nist::getRefCount(int, const vectSb& refs) {
  int sum = 0;
  for (const auto* ref : refs) sum += static_cast<int>(ref->words.size());
  return sum / static_cast<int>(refs.size());
}

// A clipped pattern occurs in some reference, and so does its prefix, which comes
// earlier in the list: its node is known by then.
void Nist::sumMatchesByOrder(const std::vector<int>& clipCount,
                             const std::vector<NgramPattern>& patterns,
                             std::vector<double>& matched) {
  patternNodes.resize(patterns.size());
  for (size_t k = 0; k < patterns.size(); ++k) {
    const NgramPattern& pattern = patterns[k];
    if (pattern.length > static_cast<unsigned>(maxNgramLength)) break;  // sorted by length
    unsigned node = NgramInfoTable::NONE;
    if (clipCount[k] != 0) {
      unsigned prefix = pattern.prefix < 0 ? 0 : patternNodes[pattern.prefix];
      if (prefix != NgramInfoTable::NONE) node = ngramInfo.find(prefix, pattern.word);
      if (node != NgramInfoTable::NONE) {
        matched[pattern.length - 1] += clipCount[k] * ngramInfo.weight(node);
      }
    }
    patternNodes[k] = node;
  }
}

double Nist::bPenalty(int candSize, int refLength, int refCount) {
  constexpr double scoreBeta = 0.5;
  constexpr double ratioBeta = 1.5;
  const double ratio = static_cast<double>(refCount) * candSize / refLength;
  if (ratio >= 1) return 1;
  if (ratio == 0) return 0;
  const double beta = std::log(scoreBeta) / (std::log(ratioBeta) * std::log(ratioBeta));
  const double logRatio = std::log(ratio);
  return std::exp(beta * (logRatio * logRatio));
}

double Nist::computeRating(std::span<const int> ngramCountVect,
                           std::span<const double> ngramInfoVect, double refLength,
                           int refCount) const {
  if (refLength == 0) return 0;
  double sum = 0;
  for (int n : ngrams) sum += ngramInfoVect[n - 1] / std::max(ngramCountVect[n - 1], 1);
  return bPenalty(ngramCountVect[0], static_cast<int>(refLength), refCount) * sum;
}

NistMetricInfo::NistMetricInfo(Nist* parent, int numOfNgrams)
    : NgramMetricInfo(parent), sumInfo(numOfNgrams), candNgramsCount(numOfNgrams) {}

void NistMetricInfo::updateSentenceLevelMetricInfo(double refLength, int candWords,
                                                   const std::vector<double>& matched,
                                                   int sentenceCount) {
  const int w = sentenceCount;
  const auto maxN = static_cast<int>(sumInfo.size());
  for (int n = 1; n <= maxN; ++n) {
    candNgramsCount[n - 1] += w * ngramsIn(candWords, n);
    sumInfo[n - 1] += w * matched[n - 1];
  }
  if (segmentRatingsWanted()) {
    std::array<int, NgramMetric::MAX_NGRAM_ORDER> counts;
    for (int n = 1; n <= maxN; ++n) counts[n - 1] = ngramsIn(candWords, n);
    segmentMTrating = nist().computeRating(counts, matched, refLength, 1);
  }
}

void NistMetricInfo::computeRating() {
  const auto& references = Metric::references;
  const int refCount = references.empty() ? 0 : static_cast<int>(references.front().size());
  MTrating = nist().computeRating(candNgramsCount, sumInfo, Nist::refWordsSum, refCount);
}
