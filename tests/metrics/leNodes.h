/*
 * Lets a test write tree nodes as C strings and score entity metrics on them. Nodes are grouped
 * into one Document per system or reference set; run turns these into a corpus and stores one row
 * of statistics per segment, system and metric. The scoring helpers only read those rows, so run
 * has to come first, and the metric given to them has to be the very object that was run.
 */
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "metrics/leMetric.h"
#include "stats/segmentStatistics.h"
#include "text/corpus.h"
#include "text/wordStorage.h"
#include "util/support.h"

namespace quorvan {

// The fields of a test node besides its t_lemma.
struct Fields {
  const char* sempos = "n.denot";
  const char* functor = "ACT";
  const char* parent = "p";
  const char* formeme = "n:1";
  LENodes sons = {};
};

// Builds tree nodes and scores entity metrics over sentences the way a run does.
class LEMetricTest : public ::testing::Test {
 protected:
  SimpleWord word(const char* text) { return storage.addWord(adjustType(text)); }

  LEMetricWord* node(const char* tLemma, Fields fields = {}) {
    return records.node(word(tLemma), word(fields.sempos), word(fields.functor),
                        word(fields.parent), word(fields.formeme), std::move(fields.sons));
  }

  // Sentences of each system (or reference set) in document order.
  using Document = std::vector<LENodes>;

  static vectTrLEMetric translations(const std::vector<Document>& documents) {
    vectTrLEMetric result;
    for (const Document& document : documents) {
      auto& translation = result.emplace_back(std::make_unique<TranslationLEMetricWords>());
      for (const LENodes& nodes : document) translation->addSentence(nodes);
    }
    return result;
  }

  // The statistics of every segment of every system, for each metric.
  void run(const std::vector<LEMetric*>& metrics, const std::vector<Document>& systems,
           const std::vector<Document>& references) {
    candTr = translations(systems);
    refTr = translations(references);
    corpus = Corpus{};
    orderTranslations(candTr, corpus.leMetricCandidates);
    orderTranslations(refTr, corpus.leMetricReferences);
    // The references are indexed with the same i below, so every reference document needs at least
    // as many sentences as the systems have.
    const size_t segments = corpus.leMetricCandidates.size();
    stats.clear();
    for (LEMetric* metric : metrics) {
      auto buffers = metric->newScratch();
      for (size_t j = 0; j < systems.size(); ++j) {
        // The key is the metric's address and the system's index. try_emplace keeps an entry that
        // already exists, so the clear above is what stops a second run from reusing tables sized
        // for earlier documents.
        SegmentStatistics& entry =
            stats.try_emplace({metric, j}, segments, metric->statisticsSize()).first->second;
        for (size_t i = 0; i < segments; ++i) {
          SegmentInput segment;
          segment.nodeCand = corpus.leMetricCandidates[i][j];
          // segment holds only the address of this local, which therefore has to live until
          // computeStatistics returns.
          const vectSbLEMetric refs = corpus.leMetricReferences[i];
          segment.nodeRefs = &refs;
          metric->computeStatistics(segment, buffers.get(), entry.row(i));
        }
      }
    }
  }

  double total(const LEMetric& metric, size_t system) { return sample(metric, system, {}); }
  double segmentScore(const LEMetric& metric, size_t system, size_t segment) {
    return metric.segmentScore(stats.at({&metric, system}).row(segment));
  }
  // The score of the segments weighted by their draws; no draws: every segment once.
  double sample(const LEMetric& metric, size_t system, std::vector<int> draws) {
    const SegmentStatistics& entry = stats.at({&metric, system});
    // With three segments, draws {2, 0, 1} count the first twice and leave out the second; an
    // empty list becomes {1, 1, 1}, the plain total.
    if (draws.empty()) draws.assign(entry.segments(), 1);
    std::vector<double> sums(metric.statisticsSize());
    entry.weightedSum(draws, sums.data());
    return metric.score(sums.data());
  }

  WordStorage storage;
  WordRecords records;
  LEScratch scratch;
  vectTrLEMetric candTr;
  vectTrLEMetric refTr;
  Corpus corpus;
  std::map<std::pair<const LEMetric*, size_t>, SegmentStatistics> stats;
};

}  // namespace quorvan
