#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "metrics/metric.h"
#include "metrics/segmentDispatch.h"
#include "stats/segmentStatistics.h"
#include "text/corpus.h"
#include "util/progress.h"

namespace quorvan {

// Every metric's statistics of one segment at a time; the one segment loop of runs,
// scorers and tests. The metrics are prepared before the first segment and outlive it.
class SegmentEvaluator {
 public:
  // What one thread needs, reused from segment to segment: the n-gram counts, every
  // metric's scratch, and the warnings of the segments it computed, by their key.
  struct Worker {
    SegmentDispatch dispatch;
    std::vector<SegmentDispatch> formDispatch;            // of text forms 1, 2, ...
    std::vector<std::unique_ptr<MetricScratch>> scratch;  // per metric
    std::vector<std::pair<size_t, std::string>> warnings;
  };

  // formOfMetric: the text form each metric reads (see Corpus::candidatesIn); empty when
  // all read form 0.
  explicit SegmentEvaluator(std::span<Metric* const> metrics,
                            std::vector<size_t> formOfMetric = {});

  Worker newWorker() const;
  // Fresh scratch, for a worker whose segments' texts go away.
  void resetScratch(Worker& worker) const;

  // Writes metric m's statistics of the segment to rowOf(m); the warnings they gave are
  // kept under key, which orders them when they are written.
  // Only the metrics of text form `form` are computed, from the segment in that form.
  template <class RowOf>
  void evaluate(SegmentInput segment, Worker& worker, size_t key, RowOf rowOf,
                size_t form = 0) const {
    if (countsOrder[form] > 0 && segment.cand != nullptr) {
      SegmentDispatch& dispatch = form == 0 ? worker.dispatch : worker.formDispatch[form - 1];
      dispatch.count(*segment.cand, *segment.refs, countsOrder[form]);
      segment.counts = &dispatch;
    }
    for (size_t m = 0; m < metrics.size(); ++m) {
      if (formOf[m] != form) continue;
      MetricScratch* scratch = worker.scratch[m].get();
      metrics[m]->computeStatistics(segment, scratch, rowOf(m));
      if (scratch != nullptr && !scratch->warnings.empty()) keepWarnings(worker, key, *scratch);
    }
  }

  // The statistics of every segment of every candidate system of the corpus, of the
  // translation kinds in store, on up to `threads` threads: per metric, then per system.
  // The segments' warnings are written to `warnings` as one thread would have written
  // them, segment by segment, system by system. A progress line, when given, is told of
  // every chunk of segments done.
  std::vector<SegmentStatistics> evaluateCorpus(const Corpus& corpus, unsigned store,
                                                unsigned threads, std::ostream& warnings,
                                                ProgressLine* progress = nullptr) const;
  // The same statistics summed over the segments, per metric, then per system, as
  // SegmentStatistics::sum adds them, digit for digit; every segment's are not kept.
  std::vector<std::vector<double>> sumCorpus(const Corpus& corpus, unsigned store, unsigned threads,
                                             std::ostream& warnings,
                                             ProgressLine* progress = nullptr) const;

  // The sums of sumCorpus over a corpus that comes a part at a time, each part a corpus of
  // its own that goes after it is added: the same sums, digit for digit, and the same
  // warnings, as the segments keep their places in the whole.
  class RunningSums {
   public:
    // window: the most segments of every system evaluated at once.
    RunningSums(const SegmentEvaluator& evaluator, unsigned systems, size_t window);
    // Adds every segment of part, whose first segment is segment `first` of the whole.
    void add(const Corpus& part, size_t first, unsigned store, unsigned threads,
             ProgressLine* progress = nullptr);
    // Fresh scratch on every worker, before the texts of the parts added so far go.
    void forgetTexts();
    // The sums, per metric, then per system; the warnings are written to `warnings`.
    std::vector<std::vector<double>> finish(std::ostream& warnings);

   private:
    const SegmentEvaluator& evaluator;
    size_t window;
    std::vector<SegmentStatistics> rows;
    std::vector<std::vector<double>> sums;
    std::vector<Worker> workers;
  };

 private:
  // Statistics rows for `segments` segments of every system, per metric, then per system.
  std::vector<SegmentStatistics> newRows(unsigned systems, size_t segments) const;
  // Where the segments evaluated at once lie: segments first .. first + count - 1 of the
  // corpus, whose segment 0 is segment `offset` of the whole evaluation.
  struct SegmentRange {
    size_t offset = 0;
    size_t first = 0;
    size_t count = 0;
  };
  // The range's segments of every system into rows 0 .. count - 1 of statistics, on
  // workers that are added to as the threads need them.
  void evaluateSegments(const Corpus& corpus, unsigned store, unsigned threads, SegmentRange range,
                        std::vector<SegmentStatistics>& statistics, std::vector<Worker>& workers,
                        ProgressLine* progress) const;
  static void keepWarnings(Worker& worker, size_t key, MetricScratch& scratch);
  static void writeWarnings(std::vector<Worker>& workers, std::ostream& out);

  std::vector<Metric*> metrics;
  std::vector<size_t> formOf;    // per metric
  std::vector<int> countsOrder;  // per form
};

}  // namespace quorvan
