/*
 * Runs a set of metrics over every segment and system of a corpus on several threads.
 * evaluateSegments does the work for a range of segments, giving each thread its own Worker and
 * each item its own statistics row, so threads do not write to the same row. evaluateCorpus keeps
 * all rows, while sumCorpus goes through RunningSums, which reuses a window of rows and adds them
 * up. Warnings gather in the workers and are written in corpus order at the end, so the workers
 * must outlive the evaluation.
 */
#include "metrics/segmentEvaluator.h"

#include <algorithm>
#include <ostream>

#include "util/parallel.h"

namespace quorvan {

SegmentEvaluator::SegmentEvaluator(std::span<Metric* const> metrics,
                                   std::vector<size_t> formOfMetric)
    : metrics(metrics.begin(), metrics.end()), formOf(std::move(formOfMetric)) {
  // Metrics without a given form read form 0. Each form then needs n-grams only up to the highest
  // order that one of its own metrics asks for.
  formOf.resize(this->metrics.size(), 0);
  const size_t forms = formOf.empty() ? 1 : *std::max_element(formOf.begin(), formOf.end()) + 1;
  countsOrder.assign(forms, 0);
  for (size_t m = 0; m < this->metrics.size(); ++m) {
    countsOrder[formOf[m]] = std::max(countsOrder[formOf[m]], this->metrics[m]->countsOrder());
  }
}

SegmentEvaluator::Worker SegmentEvaluator::newWorker() const {
  Worker worker;
  // formDispatch leaves out form 0. There is at least one form even without metrics, so the
  // subtraction cannot wrap.
  worker.formDispatch.resize(countsOrder.size() - 1);
  resetScratch(worker);
  return worker;
}

// Scratches stand in the order of the metrics. Replacing them drops warnings still held in a
// scratch, but those already moved to the worker by keepWarnings stay.
void SegmentEvaluator::resetScratch(Worker& worker) const {
  worker.scratch.clear();
  for (const Metric* metric : metrics) worker.scratch.push_back(metric->newScratch());
}

void SegmentEvaluator::keepWarnings(Worker& worker, size_t key, MetricScratch& scratch) {
  // Successive warnings for the same item join one entry, in the order they are handed over. The
  // scratch's text is cleared afterwards, so that it is not reported again with a later item.
  if (worker.warnings.empty() || worker.warnings.back().first != key) {
    worker.warnings.emplace_back(key, std::string());
  }
  worker.warnings.back().second += scratch.warnings;
  scratch.warnings.clear();
}

std::vector<SegmentStatistics> SegmentEvaluator::evaluateCorpus(const Corpus& corpus,
                                                                unsigned store, unsigned threads,
                                                                std::ostream& warnings,
                                                                ProgressLine* progress) const {
  const size_t segments = corpus.numOfSentences;
  std::vector<SegmentStatistics> statistics = newRows(corpus.numOfCandidates, segments);
  if (progress != nullptr) progress->phase("segments", segments * corpus.numOfCandidates);
  std::vector<Worker> workers;
  evaluateSegments(corpus, store, threads, {0, 0, segments}, statistics, workers, progress);
  writeWarnings(workers, warnings);
  return statistics;
}

std::vector<std::vector<double>> SegmentEvaluator::sumCorpus(const Corpus& corpus, unsigned store,
                                                             unsigned threads,
                                                             std::ostream& warnings,
                                                             ProgressLine* progress) const {
  constexpr size_t WINDOW_ITEMS = size_t{1} << 16;
  const unsigned systems = corpus.numOfCandidates;
  const size_t segments = corpus.numOfSentences;
  // The window bounds the rows held, counted over all systems: 3 systems get at most 65536 / 3 =
  // 21845 segments. It is at least 1, even for an empty corpus or more systems than WINDOW_ITEMS,
  // because add steps by it and would not advance with 0.
  const size_t window =
      std::max<size_t>(std::min(WINDOW_ITEMS / std::max(systems, 1U), segments), 1);
  RunningSums sums(*this, systems, window);
  if (progress != nullptr) progress->phase("segments", segments * systems);
  sums.add(corpus, 0, store, threads, progress);
  return sums.finish(warnings);
}

SegmentEvaluator::RunningSums::RunningSums(const SegmentEvaluator& evaluator, unsigned systems,
                                           size_t window)
    : evaluator(evaluator), window(window), rows(evaluator.newRows(systems, window)) {
  for (const SegmentStatistics& row : rows) sums.emplace_back(row.getWidth(), 0.0);
}

// A window of segments at a time, its rows reused: the sums run over the segments in order,
// each window's after the one before, so they are those of SegmentStatistics::sum.
void SegmentEvaluator::RunningSums::add(const Corpus& part, size_t first, unsigned store,
                                        unsigned threads, ProgressLine* progress) {
  const size_t segments = part.numOfSentences;
  for (size_t begin = 0; begin < segments; begin += window) {
    const SegmentRange range{first, begin, std::min(window, segments - begin)};
    evaluator.evaluateSegments(part, store, threads, range, rows, workers, progress);
    // The last window may be short, and the rows beyond range.count still hold the previous
    // window's values, so only the first ones are added.
    for (size_t k = 0; k < rows.size(); ++k) rows[k].addFirstRows(range.count, sums[k].data());
  }
}

void SegmentEvaluator::RunningSums::forgetTexts() {
  for (Worker& worker : workers) evaluator.resetScratch(worker);
}

std::vector<std::vector<double>> SegmentEvaluator::RunningSums::finish(std::ostream& warnings) {
  // Both the warnings and the sums are moved out, so finish is the last call on this object.
  writeWarnings(workers, warnings);
  return std::move(sums);
}

std::vector<SegmentStatistics> SegmentEvaluator::newRows(unsigned systems, size_t segments) const {
  std::vector<SegmentStatistics> rows;
  for (const Metric* metric : metrics) {
    // Rows are grouped by metric, then by system: metric m of system j is at m * systems + j, the
    // index evaluateSegments uses.
    for (unsigned j = 0; j < systems; ++j) rows.emplace_back(segments, metric->statisticsSize());
  }
  return rows;
}

// Items are (segment, system) pairs in segment order, a segment's systems side by side.
// There are as many chunks as segments would make: small enough for every worker to get
// several, which evens out segments of very different cost, and large enough that handing
// them out costs nothing; which chunk an item falls in changes no result. Warnings are kept
// under the item's place in the whole corpus.
void SegmentEvaluator::evaluateSegments(const Corpus& corpus, unsigned store, unsigned threads,
                                        SegmentRange range,
                                        std::vector<SegmentStatistics>& statistics,
                                        std::vector<Worker>& workers,
                                        ProgressLine* progress) const {
  const size_t first = range.first;
  const size_t count = range.count;
  const unsigned systems = corpus.numOfCandidates;
  const size_t items = count * systems;
  // With 1000 segments and 4 threads, a chunk is 1000 / 32 = 31 items. threads must be at least 1,
  // as it divides here.
  const size_t grain = std::clamp<size_t>(count / (size_t{threads} * 8), 1, 256);
  // Workers are added before the threads start, since growing the vector later would move workers
  // in use. Those from an earlier window are kept, along with their warnings.
  const unsigned workerCount = workersFor(threads, (items + grain - 1) / grain);
  while (workers.size() < workerCount) workers.push_back(newWorker());
  parallelChunks(threads, items, grain, [&](size_t begin, size_t end, unsigned w) {
    // The metrics read the segment's reference views through pointers.
    vectSb refs;
    vectSbMeteor meteorRefs;
    vectSbLEMetric nodeRefs;
    for (size_t item = begin; item < end; ++item) {
      const size_t i = first + item / systems;
      const unsigned j = static_cast<unsigned>(item % systems);
      // With offset 100, first 20 and 3 systems, item 4 is segment 21 of this part and system 1;
      // its key is 120 * 3 + 4 = 364, the same as 121 * 3 + 1.
      const size_t key = (range.offset + first) * systems + item;
      SegmentInput segment;
      segment.index = range.offset + i;
      segment.system = j;
      // Rows count from the start of the range, not of the corpus, which lets a window reuse them.
      auto rowOf = [&](size_t m) { return statistics[m * systems + j].row(i - first); };
      if (store & PLAIN_SENTENCES) {
        // The metrics of further text forms read the segment in their form.
        for (size_t form = 1; form < countsOrder.size(); ++form) {
          segment.cand = corpus.candidatesIn(form)[i][j];
          // refs is overwritten for each form and again for form 0, so a form must be evaluated
          // before the next assignment.
          refs = corpus.referencesIn(form)[i];
          segment.refs = &refs;
          evaluate(segment, workers[w], key, rowOf, form);
        }
        segment.cand = corpus.candidates[i][j];
        refs = corpus.references[i];
        segment.refs = &refs;
      }
      if (store & METEOR_WORDS) {
        segment.meteorCand = corpus.meteorCandidates[i][j];
        meteorRefs = corpus.meteorReferences[i];
        segment.meteorRefs = &meteorRefs;
      }
      if (store & LEMETRIC_WORDS) {
        segment.nodeCand = corpus.leMetricCandidates[i][j];
        nodeRefs = corpus.leMetricReferences[i];
        segment.nodeRefs = &nodeRefs;
      }
      evaluate(segment, workers[w], key, rowOf);
    }
    if (progress != nullptr) progress->advance(end - begin);
  });
}

void SegmentEvaluator::writeWarnings(std::vector<Worker>& workers, std::ostream& out) {
  std::vector<std::pair<size_t, std::string>> all;
  for (Worker& worker : workers) {
    for (auto& entry : worker.warnings) all.push_back(std::move(entry));
  }
  // Which worker took an item depends on timing; sorting by key puts the text in the same order on
  // every run.
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string text;
  for (const auto& entry : all) text += entry.second;
  if (!text.empty()) out << text << std::flush;
}

}  // namespace quorvan
