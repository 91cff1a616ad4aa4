#pragma once

#include <span>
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
class Nist : public NgramMetric {
 public:
  explicit Nist(const char* ngramsInput);
  void initialize() override;
  std::unique_ptr<MetricInfo> getNewMetricInfo() override;
  // The mean reference length of the segment (truncated); used for segment ratings only.
  int getRefCount(int candCount, const vectSb& refs) override;

  static double bPenalty(int candSize, int refLength, int refCount);
  double computeRating(std::span<const int> ngramCountVect, std::span<const double> ngramInfoVect,
                       double refLength, int refCount) const;
  // Builds the shared table from all references, for n-grams up to globalMaxNgramLength.
  static void computeNgramCount();

  static inline NgramInfoTable ngramInfo;
  static inline int refWordsSum = 0;
  static inline bool computeNist = false;

 protected:
  void sumMatchesByOrder(const std::vector<int>& clipCount,
                         const std::vector<NgramPattern>& patterns,
                         std::vector<double>& matched) override;

 private:
  std::vector<unsigned> patternNodes;  // per pattern, its node in ngramInfo
};

class NistMetricInfo : public NgramMetricInfo {
 public:
  NistMetricInfo(Nist* parent, int numOfNgrams);
  void computeRating() override;
  void updateSentenceLevelMetricInfo(double refLength, int candWords,
                                     const std::vector<double>& matched,
                                     int sentenceCount) override;

 private:
  const Nist& nist() const { return *static_cast<const Nist*>(parentMetric); }

  std::vector<double> sumInfo;
  std::vector<int> candNgramsCount;
};
