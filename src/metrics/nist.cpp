#include "nist.h"

#include <algorithm>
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

namespace {

struct NistScratch : MetricScratch {
  std::vector<unsigned> patternNodes;  // per pattern, its node in the information table
};

}  // namespace

Nist::Nist(const char* ngramsInput) : NgramMetric(ngramsInput) {
  name = U"NIST";
  if (std::string_view(ngramsInput) != "1-5") name += U"_" + adjustType(ngramsInput);
}

void Nist::prepare(const Corpus& corpus, RunResources&) {
  const auto maxLength = static_cast<size_t>(maxNgramLength);
  size_t positions = 0;
  for (const vectSb& segment : corpus.references) {
    for (const auto* ref : segment) {
      for (size_t n = 1; n <= std::min(maxLength, ref->words.size()); ++n) {
        positions += ref->words.size() - n + 1;
      }
    }
  }
  ngramInfo.clear();
  ngramInfo.reserve(positions);
  refWordsSum = 0;
  int refIdentifier = 0;
  for (const vectSb& segment : corpus.references) {
    for (const auto* ref : segment) {
      refWordsSum += static_cast<int>(ref->words.size());
      ngramInfo.addReference(ref->words, maxNgramLength, refIdentifier++);
    }
  }
  ngramInfo.computeWeights(refWordsSum);
  refCount = corpus.references.empty() ? 0 : static_cast<int>(corpus.references.front().size());
}

int Nist::getRefCount(int, const vectSb& refs) const {
  int sum = 0;
  for (const auto* ref : refs) sum += static_cast<int>(ref->words.size());
  return sum / static_cast<int>(refs.size());
}

std::unique_ptr<MetricScratch> Nist::newScratch() const { return std::make_unique<NistScratch>(); }

// A clipped pattern occurs in some reference, and so does its prefix, which comes
// earlier in the list: its node is known by then.
void Nist::computeStatistics(const SegmentInput& segment, MetricScratch* scratch,
                             double* stats) const {
  std::vector<unsigned>& patternNodes = static_cast<NistScratch*>(scratch)->patternNodes;
  const std::vector<NgramPattern>& patterns = segment.counts->getPatterns();
  const std::vector<int>& clipCount = segment.counts->getClipCount();
  std::fill_n(stats, statisticsSize(), 0.0);
  patternNodes.resize(patterns.size());
  for (size_t k = 0; k < patterns.size(); ++k) {
    const NgramPattern& pattern = patterns[k];
    if (pattern.length > static_cast<unsigned>(maxNgramLength)) break;  // sorted by length
    unsigned node = NgramInfoTable::NONE;
    if (clipCount[k] != 0) {
      unsigned prefix = pattern.prefix < 0 ? 0 : patternNodes[pattern.prefix];
      if (prefix != NgramInfoTable::NONE) node = ngramInfo.find(prefix, pattern.word);
      if (node != NgramInfoTable::NONE) {
        stats[infoAt(static_cast<int>(pattern.length))] += clipCount[k] * ngramInfo.weight(node);
      }
    }
    patternNodes[k] = node;
  }
  const int candWords = static_cast<int>(segment.cand->words.size());
  for (int n = 1; n <= maxNgramLength; ++n) stats[countAt(n)] = ngramsIn(candWords, n);
  stats[segmentRefLengthAt()] = getRefCount(candWords, *segment.refs);
}

double Nist::bPenalty(double candSize, double refLength, double refCount) {
  constexpr double scoreBeta = 0.5;
  constexpr double ratioBeta = 1.5;
  const double ratio = refCount * candSize / refLength;
  if (ratio >= 1) return 1;
  if (ratio == 0) return 0;
  const double beta = std::log(scoreBeta) / (std::log(ratioBeta) * std::log(ratioBeta));
  const double logRatio = std::log(ratio);
  return std::exp(beta * (logRatio * logRatio));
}

double Nist::rating(const double* sums, double refLength, double refCount) const {
  if (refLength == 0) return 0;
  double sum = 0;
  for (int n : ngrams) sum += orderInformation(sums, n);
  return bPenalty(sums[countAt(1)], refLength, refCount) * sum;
}

Details Nist::details(const double* sums) const {
  Details parts;
  for (int n : ngrams) {
    parts.emplace_back("information_" + std::to_string(n), orderInformation(sums, n));
  }
  const double candLength = sums[countAt(1)];
  const double penalty = refWordsSum == 0 ? 0 : bPenalty(candLength, refWordsSum, refCount);
  parts.emplace_back("brevity_penalty", penalty);
  parts.emplace_back("candidate_length", candLength);
  parts.emplace_back("reference_length", ratioOrZero(refWordsSum, refCount));
  return parts;
}

double Nist::score(const double* sums) const { return rating(sums, refWordsSum, refCount); }

double Nist::segmentScore(const double* stats) const {
  return rating(stats, stats[segmentRefLengthAt()], 1);
}
