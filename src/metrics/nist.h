#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "metrics/metric.h"
#include "metrics/trieEdges.h"

namespace quorvan {

// The information weight of every n-gram that can score: one that a candidate sentence
// shares with a reference of its own segment. No other n-gram is ever clipped, so long
// and varied references need no entry for most of theirs. The table is a trie over
// words, split by the n-gram's first word into shards that threads fill apart.
class NgramInfoTable {
 public:
  // A node of the trie: the shard in the high half, its place in the shard in the low.
  using Node = uint64_t;
  static constexpr Node ROOT = 0;  // the empty n-gram
  static constexpr Node NONE = ~Node{0};

  NgramInfoTable();
  // The n-grams of up to maxLength words that can score, each weighed by the reference
  // sentences of the whole corpus that hold it and that hold its prefix:
  // log2(sentences holding the prefix / sentences holding the n-gram), where the prefix of
  // a unigram counts as refWords.
  void build(const Corpus& corpus, int maxLength, int refWords, unsigned threads);
  // The same in steps, for a corpus seen a window of segments at a time: the table cleared,
  // then every window marked, then every window counted, then the weights.
  void clear();
  void markWindow(const Corpus& window, int maxLength, unsigned threads);
  void countWindow(const Corpus& window, int maxLength, unsigned threads);
  void weighAll(int refWords, unsigned threads);

  // One n-gram of a list of the table's n-grams, where its prefix comes before it: the
  // prefix's place in the list (NO_PREFIX for a unigram), the n-gram's last word and the
  // reference sentences that hold it.
  struct Listed {
    static constexpr size_t NO_PREFIX = ~size_t{0};
    size_t prefix = NO_PREFIX;
    SimpleWord word = nullptr;
    int sentences = 0;
  };
  std::vector<Listed> list() const;
  // Replaces the table with the listed n-grams, weighed against refWords as build weighs
  // them; throws std::invalid_argument when a prefix does not come before its n-gram or an
  // n-gram is listed twice.
  void restore(std::span<const Listed> listed, int refWords);

  Node find(Node node, SimpleWord word) const;
  double weight(Node node) const { return shards[node >> 32].weights[static_cast<unsigned>(node)]; }
  // The weight of an n-gram given by its words; 0 for one the table does not hold.
  double weight(std::span<const SimpleWord> ngram) const;
  // The reference sentences that hold the n-gram.
  int sentences(Node node) const { return entryOf(node).sentences; }
  size_t size() const;

 private:
  struct Entry {
    unsigned parent = 0;
    int sentences = 0;
  };
  struct Shard {
    std::mutex lock;  // while the table is built
    TrieEdges<SimpleWord> edges;
    std::vector<Entry> entries = std::vector<Entry>(1);  // entry 0: the shard's root
    // Per entry, once the counts are known: every candidate segment looks weights up.
    std::vector<double> weights = std::vector<double>(1);
    // Per entry while the counts grow: the last reference sentence that held it.
    std::vector<uint32_t> stamps;
  };
  struct Marker;
  static constexpr int SHARD_BITS = 6;

  static unsigned shardOf(SimpleWord word);
  const Entry& entryOf(Node node) const {
    return shards[node >> 32].entries[static_cast<unsigned>(node)];
  }
  void mark(const Corpus& corpus, size_t segment, int maxLength, Marker& marker);
  void count(const Corpus& window, int maxLength, size_t group, size_t groups);
  // Threads that share the shards out between them, a group of shards each.
  static unsigned shardGroups(unsigned threads);
  void weigh(Shard& shard) const;

  std::unique_ptr<Shard[]> shards;
  int refWords = 0;
  uint32_t sentencesCounted = 0;  // by the windows counted so far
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
  void prepare(const Corpus& corpus, RunResources& resources) override;
  bool preparesPerWindow() const override { return false; }
  // Every window's candidates and references mark the n-grams that can score, then every
  // window's references count them.
  int fitPasses() const override { return 2; }
  void startFit(RunResources& resources) override;
  void fitWindow(int pass, const Corpus& window, RunResources& resources) override;
  void finishFit(RunResources& resources) override;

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
  int getRefCount() const { return refCount; }
  // The table, the reference words and the references per segment of an earlier prepare,
  // in place of a prepare of its own.
  void restore(std::span<const NgramInfoTable::Listed> table, int refWords, int refsPerSegment);

  size_t infoAt(int n) const { return static_cast<size_t>(n - 1); }
  size_t countAt(int n) const { return static_cast<size_t>(maxNgramLength + n - 1); }
  size_t segmentRefLengthAt() const { return 2 * static_cast<size_t>(maxNgramLength); }

 private:
  double rating(const double* sums, double refLength, double refCount) const;
  static int referenceWords(const Corpus& corpus);
  double orderInformation(const double* sums, int n) const {
    return sums[infoAt(n)] / std::max(sums[countAt(n)], 1.0);
  }

  NgramInfoTable ngramInfo;
  // Counts the tables built or restored: a scratch's cached nodes are of one table.
  uint64_t tableBuilds = 0;
  int refWordsSum = 0;
  int refCount = 0;  // references per segment
};

}  // namespace quorvan
