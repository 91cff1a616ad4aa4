// Writes what WER and GTM compute for every segment: the word edit distance to each
// reference, and GTM's matching size (every bit) and taken runs for exponents 1, 2 and 3.
// Two builds that write the same trace give the same statistics;
// bench/distanceCrossCheck.sh compares them.
//
//   distanceTrace CANDIDATE REFERENCE...   one segment per line of the files
//   distanceTrace --generated              random, repetitive and long segments made here
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "metrics/gtm.h"
#include "metrics/wer.h"
#include "traceInput.h"

using namespace quorvan;
using namespace traceInput;

namespace {

class Tracer {
 public:
  void trace(const Segment& segment, size_t number) {
    const std::vector<SimpleWord> cand = internWords(storage, segment.cand);
    std::vector<std::vector<SimpleWord>> refs;
    for (const Sentence& ref : segment.refs) refs.push_back(internWords(storage, ref));
    std::string out = "segment " + std::to_string(number) + "\n wer";
    SentenceBlock<SimpleWord> candBlock;
    candBlock.words = cand;
    for (const auto& ref : refs) {
      SentenceBlock<SimpleWord> refBlock;
      refBlock.words = ref;
      out += " " + std::to_string(WER::computeDistance(candBlock, refBlock, rows));
    }
    out += "\n";
    // The references joined and the words that may match, as GTM gives them.
    std::vector<SimpleWord> joined;
    size_t refWords = 0;
    for (const auto& ref : refs) {
      joined.insert(joined.end(), ref.begin(), ref.end());
      joined.push_back(gtm.getDelimiter());
      refWords += ref.size();
    }
    const double avgRef = static_cast<double>(refWords) / static_cast<double>(refs.size());
    const double maxHits = std::min(avgRef, static_cast<double>(cand.size()));
    for (double exponent : {1.0, 2.0, 3.0}) {
      char size[64];
      std::snprintf(size, sizeof size, "%a", matcher.matchingSize(cand, joined, maxHits, exponent));
      out += " gtm " + shortestNumber(exponent) + " " + size;
      for (const GTMMatcher::TakenRun& run : matcher.takenRuns()) {
        std::snprintf(size, sizeof size, " %d,%d:%a", run.x, run.y, run.length);
        out += size;
      }
      out += "\n";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
  }

 private:
  WordStorage storage;
  WER::Rows rows;
  GTM gtm{"1"};
  GTMMatcher matcher;
};

std::vector<Segment> generatedSegments() {
  GeneratedSegments segments;
  Random random(20250101);
  // Small vocabularies: many paths of one length, runs that tie.
  for (int vocabulary : {1, 2, 3, 5}) {
    for (int length : {3, 12, 40, 150}) {
      for (int k = 0; k < 4; ++k) {
        const Sentence ref = randomSentence(random, length, vocabulary);
        segments.add(randomSentence(random, length + random.below(5), vocabulary), {ref});
        segments.add(perturbed(random, ref, 1 + length / 10, vocabulary),
                     {ref, randomSentence(random, length / 2 + 1, vocabulary)});
      }
    }
  }
  // Covering runs: the candidate in a reference, the one reference in the candidate.
  for (int length : {2, 30, 400}) {
    const Sentence words = randomSentence(random, length, 4);
    Sentence around = randomSentence(random, 7, 4);
    around.insert(around.begin() + 3, words.begin(), words.end());
    segments.add(words, {words});
    segments.add(words, {around});
    segments.add(around, {words});
    segments.add(words, {around, words});
    segments.add(words, {randomSentence(random, length, 4), words});
  }
  // Long segments: identical, and a few edits apart.
  for (int vocabulary : {50, 5000}) {
    const Sentence ref = randomSentence(random, 20000, vocabulary);
    segments.add(ref, {ref});
    segments.add(perturbed(random, ref, 25, vocabulary, 40), {ref});
  }
  return segments.list;
}

}  // namespace

int main(int argc, char** argv) {
  Tracer tracer;
  return runTracer(argc, argv, "distanceTrace", generatedSegments, tracer);
}
