#pragma once

#include <algorithm>
#include <vector>

#include "../metric.h"
#include "../trieEdges.h"

// The information weight of every n-gram of the references, keyed by interned n-gram:
// node 0 is the empty n-gram, and the child of node x for word w extends x by w.
class NgramInfoTable {
 public:
  static constexpr unsigned NONE = TrieEdges<SimpleWord>::NONE;

  NgramInfoTable() { clear(); }
  void clear();
  bool empty() const { return nodes.size() == 1; }
  // Room for that many n-grams without growing.
  void reserve(size_t ngrams) { edges.clear(ngrams); }

  // Counts every n-gram of one reference sentence up to maxLength words, once however
  // often the sentence holds it.
  void addReference(const std::vector<SimpleWord>& words, int maxLength, int refIdentifier);
  // log2(sentences holding the prefix / sentences holding the n-gram); the prefix of a
  // unigram counts as all reference words.
  void computeWeights(int refWordsSum);

  unsigned find(unsigned node, SimpleWord word) const { return edges.find(node, word); }
  double weight(unsigned node) const { return nodes[node].weight; }
  // The weight of an n-gram given by its words; 0 for one no reference holds.
  double weight(const std::vector<SimpleWord>& ngram) const;

 private:
  struct Node {
    unsigned parent = 0;
    int sentences = 0;
    int lastRef = -1;
    double weight = 0;
  };
  std::vector<Node> nodes;
  TrieEdges<SimpleWord> edges;
};

// NIST: the information of the clipped matches of each listed order over the number of
// candidate n-grams of that order, summed, times a brevity penalty.
//
// Statistics: per order n = 1..maxNgramLength the information of the clipped matches,
// then per order the candidate n-grams, then the segment's mean reference length, which
// only a segment's own score uses: totals weigh against all reference words of the run.
class Nist : public NgramMetric {
 public:
  explicit Nist(const char* ngramsInput);
  // The mean reference length of the segment (truncated); used for segment ratings only.
  int getRefCount(int candCount, const vectSb& refs) const override;
  // Builds the information table from all references.
  void prepare(const Corpus& corpus, RunResources&) override;

  size_t statisticsSize() const override { return 2 * static_cast<size_t>(maxNgramLength) + 1; }
  std::unique_ptr<MetricScratch> newScratch() const override;
  void computeStatistics(const SegmentInput& segment, MetricScratch* scratch,
                         double* stats) const override;
  double score(const double* sums) const override;
  double segmentScore(const double* stats) const override;
  // Per listed order the information of its matches over its candidate n-grams (the
  // score is their sum times the penalty), the brevity penalty, the candidate length and
  // the mean length of one reference set.
  Details details(const double* sums) const override;
  std::string signatureField() const override { return "nist:" + ngramListText(); }

  static double bPenalty(double candSize, double refLength, double refCount);
  const NgramInfoTable& getInfoTable() const { return ngramInfo; }
  int getRefWordsSum() const { return refWordsSum; }

  size_t infoAt(int n) const { return static_cast<size_t>(n - 1); }
  size_t countAt(int n) const { return static_cast<size_t>(maxNgramLength + n - 1); }
  size_t segmentRefLengthAt() const { return 2 * static_cast<size_t>(maxNgramLength); }

 private:
  double rating(const double* sums, double refLength, double refCount) const;
  double orderInformation(const double* sums, int n) const {
    return sums[infoAt(n)] / std::max(sums[countAt(n)], 1.0);
  }

  NgramInfoTable ngramInfo;
  int refWordsSum = 0;
  int refCount = 0;  // references per segment
};
