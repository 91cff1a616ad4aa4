/*
 * Fills the score matrix column by column, one task per reference. Each worker brings its own
 * scratch, counts and statistics buffer, so beside the metric the tasks share only the output,
 * where each writes its own cells.
 */
#include "stats/pairwise.h"

#include <memory>
#include <vector>

#include "metrics/segmentDispatch.h"
#include "util/parallel.h"

namespace quorvan {

void pairwiseScores(const Metric& metric, SentenceList hyps, SentenceList refs, unsigned threads,
                    double* out) {
  const unsigned workers = workersFor(threads, refs.size());
  struct Worker {
    std::unique_ptr<MetricScratch> scratch;
    SegmentDispatch dispatch;
    std::vector<double> stats;
  };
  std::vector<Worker> pool(workers);
  for (Worker& worker : pool) {
    worker.scratch = metric.newScratch();
    worker.stats.resize(metric.statisticsSize());
  }
  const int order = metric.countsOrder();
  parallelForWorkers(workers, refs.size(), [&](size_t j, unsigned w) {
    Worker& worker = pool[w];
    const vectSb ref(&refs[j], 1);
    SegmentInput segment;
    segment.refs = &ref;
    for (size_t i = 0; i < hyps.size(); ++i) {
      segment.cand = hyps[i];
      // Counts are made only for a metric whose order is above 0.
      if (order > 0) {
        worker.dispatch.count(*segment.cand, ref, order);
        segment.counts = &worker.dispatch;
      }
      metric.computeStatistics(segment, worker.scratch.get(), worker.stats.data());
      // The scratch lives on across the worker's tasks, so its warnings would pile up cell after
      // cell; they are dropped unreported.
      if (worker.scratch) worker.scratch->warnings.clear();
      out[i * refs.size() + j] = metric.segmentScore(worker.stats.data());
    }
  });
}

}  // namespace quorvan
