/*
 * Turns a finished Analysis into one JSON object, with keys in the order they are inserted.
 * analysisJson sets that order and has a helper build each larger section. The helpers walk
 * parallel lists by index: s stands for the same system in systems, checks and systemNames, b for
 * the same bucket in labels and counts, and m for the same metric in names and scores. Those lists
 * must therefore agree in order and length.
 */
#include "writers/analysisJson.h"

namespace quorvan {

namespace {

using Json = nlohmann::ordered_json;

// Segments are counted from 0 inside the program and from 1 in the output, so segment 0 is written
// as 1.
Json segmentNumbers(const std::vector<unsigned>& segments) {
  // Starting from an array makes an empty list come out as [], where a default Json would be null.
  Json list = Json::array();
  for (unsigned segment : segments) list.push_back(segment + 1);
  return list;
}

// The member pointer buckets chooses which of a system's groupings is written, so that one loop
// serves all three. bucketing must be the one that grouping was made with, since its size and
// labels drive the loop. With withScores, scores is indexed by bucket and then metric, and needs
// an entry for each pair.
Json bucketCounts(const Analysis& analysis, const Bucketing& bucketing,
                  SegmentBuckets SystemAnalysis::*buckets, bool withScores) {
  Json systems = Json::array();
  for (size_t s = 0; s < analysis.systems.size(); ++s) {
    const SegmentBuckets& of = analysis.systems[s].*buckets;
    Json list = Json::array();
    for (size_t b = 0; b < bucketing.size(); ++b) {
      Json bucket = {{"bucket", bucketing.labels[b]},
                     {"count", of.segments[b].size()},
                     {"segments", segmentNumbers(of.segments[b])}};
      if (withScores) {
        Json scores = Json::object();
        for (size_t m = 0; m < analysis.metricNames.size(); ++m) {
          const BucketScore& score = of.scores[b][m];
          // A bucket without a score gets null rather than no entry, so the metric's name is still
          // there to look up.
          Json entry = {{"score", score.score ? Json(*score.score) : Json()}};
          if (score.hasInterval) entry["interval"] = Json::array({score.lower, score.upper});
          scores[analysis.metricNames[m]] = std::move(entry);
        }
        bucket["scores"] = std::move(scores);
      }
      list.push_back(std::move(bucket));
    }
    systems.push_back({{"system", analysis.systemNames[s]}, {"buckets", std::move(list)}});
  }
  return systems;
}

Json wordAccuracy(const Analysis& analysis) {
  Json systems = Json::array();
  for (size_t s = 0; s < analysis.systems.size(); ++s) {
    Json list = Json::array();
    for (size_t b = 0; b < analysis.frequency.size(); ++b) {
      // Each system needs one set of counts for each frequency bucket, in the order of the labels.
      const WordAccuracyCounts& c = analysis.systems[s].wordAccuracy[b];
      list.push_back({{"bucket", analysis.frequency.labels[b]},
                      {"reference_words", c.referenceWords},
                      {"candidate_words", c.candidateWords},
                      {"matched", c.matched},
                      {"recall", c.recall()},
                      {"precision", c.precision()},
                      {"f", c.fMeasure()}});
    }
    systems.push_back({{"system", analysis.systemNames[s]}, {"buckets", std::move(list)}});
  }
  return systems;
}

// The entries keep the order of the list, so any ranking has to be done before this point.
Json ngrams(const std::vector<NgramDifference>& list) {
  Json out = Json::array();
  for (const NgramDifference& ngram : list) {
    out.push_back({{"ngram", ngram.text},
                   {"order", ngram.order},
                   {"first", ngram.first},
                   {"second", ngram.second},
                   {"salience", ngram.salience},
                   {"segments", segmentNumbers(ngram.segments)}});
  }
  return out;
}

Json examples(const std::vector<Example>& list) {
  Json out = Json::array();
  for (const Example& example : list) {
    out.push_back({{"segment", example.segment + 1},
                   {"first_score", example.firstScore},
                   {"second_score", example.secondScore}});
  }
  return out;
}

Json checks(const Analysis& analysis) {
  Json out = Json::array();
  for (size_t s = 0; s < analysis.checks.size(); ++s) {
    const SegmentChecks& c = analysis.checks[s];
    Json entry = {{"system", analysis.systemNames[s]}, {"empty", segmentNumbers(c.empty)}};
    // Written only when a source was given: a missing key means that there was no source, an empty
    // list that no segment matched it.
    if (analysis.sourceGiven) entry["same_as_source"] = segmentNumbers(c.sameAsSource);
    entry["same_as_other_reference"] = segmentNumbers(c.sameAsOtherReference);
    entry["length_ratio"] = segmentNumbers(c.lengthRatio);
    entry["other_script"] = segmentNumbers(c.otherScript);
    out.push_back(std::move(entry));
  }
  return out;
}

// The outer index of scores is the metric, so it needs a list for each metric name; an inner list
// is written in its own order, without segment numbers.
Json segmentScores(const Analysis& analysis, const std::vector<std::vector<double>>& scores) {
  Json out = Json::object();
  for (size_t m = 0; m < analysis.metricNames.size(); ++m) {
    Json list = Json::array();
    for (double score : scores[m]) list.push_back(score);
    out[analysis.metricNames[m]] = std::move(list);
  }
  return out;
}

}  // namespace

nlohmann::ordered_json analysisJson(const Analysis& analysis) {
  Json out;
  out["reference"] = "first";
  // The two names settle what "first" and "second" mean in the n-gram, example and segment
  // sections below.
  out["compared"] =
      Json::array({analysis.systemNames[analysis.first], analysis.systemNames[analysis.second]});
  out["word_accuracy"] = wordAccuracy(analysis);
  // Only the reference-length buckets carry metric scores; the two groupings after it give counts
  // and segment numbers alone.
  out["reference_length"] =
      bucketCounts(analysis, analysis.referenceLength, &SystemAnalysis::byReferenceLength, true);
  out["length_difference"] =
      bucketCounts(analysis, analysis.lengthDifference, &SystemAnalysis::byLengthDifference, false);
  out["sentence_score"] =
      bucketCounts(analysis, analysis.sentenceScore, &SystemAnalysis::bySentenceScore, false);
  out["ngram_differences"] = {{"highest", ngrams(analysis.highestSalience)},
                              {"lowest", ngrams(analysis.lowestSalience)}};
  out["examples"] = {{"first_better", examples(analysis.firstBetter)},
                     {"second_better", examples(analysis.secondBetter)}};
  out["checks"] = checks(analysis);
  out["segments"] = {{"first", segmentScores(analysis, analysis.firstSegmentScores)},
                     {"second", segmentScores(analysis, analysis.secondSegmentScores)}};
  return out;
}

}  // namespace quorvan
