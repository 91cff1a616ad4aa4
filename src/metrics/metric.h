#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "metrics/segmentDispatch.h"
#include "stats/metricInfo.h"
#include "text/corpus.h"
#include "text/translation.h"
#include "util/typedef.h"

namespace quorvan {

class SynonymMap;

// Named numbers that explain a score (precisions, lengths, penalties), in a fixed order.
using Details = std::vector<std::pair<std::string, double>>;
class WordStorage;

// part / whole, or 0 for an empty whole: a detail's ratio, which no score divides by zero.
inline double ratioOrZero(double part, double whole) { return whole == 0 ? 0 : part / whole; }

// Everything one segment of one candidate system gives the metrics: the candidate's
// sentence and the references' sentences of each kind the run stored, and, when a
// metric asks for them, the n-gram counts of the candidate against the references.
struct SegmentInput {
  const SentenceBlock<SimpleWord>* cand = nullptr;
  const vectSb* refs = nullptr;
  const SentenceBlock<MeteorWord*>* meteorCand = nullptr;
  const vectSbMeteor* meteorRefs = nullptr;
  const SentenceBlock<LEMetricWord*>* nodeCand = nullptr;
  const vectSbLEMetric* nodeRefs = nullptr;
  const SegmentDispatch* counts = nullptr;
  // Where the segment stands, for the warnings a metric gives: its index in the corpus
  // and the index of its candidate system, both from 0.
  size_t index = 0;
  unsigned system = 0;
};

// A metric's working memory for one thread of segments; reused from segment to segment.
class MetricScratch {
 public:
  virtual ~MetricScratch() = default;
  // Whole lines for the standard error stream that the last segment gave; the run
  // prints them in segment order, whichever thread computed the segment, and clears them.
  std::string warnings;
};

// What a metric may need once before the first segment, beyond the corpus itself.
class RunResources {
 public:
  virtual ~RunResources() = default;
  // The synonym dictionary, loaded on first use (once per run).
  virtual const SynonymMap& synonyms() = 0;
  virtual WordStorage& words() = 0;
  // The worker threads the run may use, for work that prepare splits up.
  virtual unsigned threads() const { return 1; }
  // The input that reference r (0-based) was read from, for messages; empty when unknown.
  virtual std::string referenceSource(size_t) const { return {}; }
};

// A metric turns one segment into a fixed-length vector of numbers, its statistics, and
// a summed vector into a score. Totals, bootstrap samples and every other aggregate are
// sums of those vectors; the score is never a mean of segment scores.
class Metric {
 public:
  Metric() = default;
  Metric(const Metric&) = delete;
  Metric& operator=(const Metric&) = delete;
  virtual ~Metric() = default;

  string_T getName() const { return name; }
  // The kind of translation the metric reads (PLAIN_WORDS, METEOR_WORDS, LEMETRIC_WORDS).
  virtual unsigned translationKind() const { return PLAIN_WORDS; }
  // The longest n-gram whose counts the metric needs from the segment's dispatch; 0 for
  // a metric that does not use the dispatch.
  virtual int countsOrder() const { return 0; }

  // Called once after all input is read, before the first segment.
  virtual void prepare(const Corpus&, RunResources&) {}
  // Whether prepare may instead be called on each window of a corpus read a window at a
  // time, before the window's segments: it only checks the segments or caches their work,
  // and learns nothing from the whole corpus that a segment's statistics depend on.
  virtual bool preparesPerWindow() const { return true; }
  // A metric that learns from the whole corpus, as prepare does, from a corpus read a window
  // at a time instead: startFit, then fitPasses() passes over every window in order, each
  // window of each pass given to fitWindow, then finishFit; prepare is then not called.
  // 0: the metric cannot be fitted so.
  virtual int fitPasses() const { return 0; }
  virtual void startFit(RunResources&) {}
  virtual void fitWindow(int /*pass*/, const Corpus&, RunResources&) {}
  virtual void finishFit(RunResources&) {}

  virtual size_t statisticsSize() const = 0;
  virtual std::unique_ptr<MetricScratch> newScratch() const { return nullptr; }
  // Writes the segment's statistics to stats[0 .. statisticsSize()).
  virtual void computeStatistics(const SegmentInput& segment, MetricScratch* scratch,
                                 double* stats) const = 0;
  // The score of summed statistics.
  virtual double score(const double* sums) const = 0;
  // The score of one segment alone; most metrics score it like any sum.
  virtual double segmentScore(const double* stats) const { return score(stats); }
  // Error rates point down: a lower score is a better translation.
  virtual bool lowerIsBetter() const { return false; }
  // What the score of summed statistics was made of.
  virtual Details details(const double*) const { return {}; }
  // The run signature's field for what this metric was told beyond its kind, for
  // example "bleu:1-4"; empty for a metric without settings.
  virtual std::string signatureField() const { return {}; }

 protected:
  string_T name;
};

class NgramMetric : public Metric {
 public:
  // Parses the n-gram list, for example "1,3-4"; throws BAD_PARAM when it is malformed,
  // empty, or names an order above MAX_NGRAM_ORDER.
  explicit NgramMetric(const char* ngramsInput);

  int countsOrder() const override { return maxNgramLength; }
  // The reference length to use for a candidate of candCount words.
  virtual int getRefCount(int candCount, const vectSb& refs) const = 0;

  const std::vector<int>& getNgrams() const { return ngrams; }
  // The orders as a list of runs, "1-4" or "1,3-5", whatever form they were given in.
  std::string ngramListText() const;
  int getMaxNgramLength() const { return maxNgramLength; }

  static constexpr int MAX_NGRAM_ORDER = 100;

 protected:
  // The number of n-grams in a sentence of candWords words.
  static int ngramsIn(int candWords, int n) { return candWords >= n ? candWords - n + 1 : 0; }

  std::vector<int> ngrams;  // ascending, without repeats
  int maxNgramLength = 0;
};

// PER and F-measure: they read the dispatch's choice of best references.
class UnigramMetric : public Metric {
 public:
  int countsOrder() const override { return 1; }
};

// WER, TER and GTM: they read the candidate and reference sentences themselves.
class DistanceMetric : public Metric {};

}  // namespace quorvan
