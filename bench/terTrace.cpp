// Writes what the TER search does for every segment and reference: the accepted block
// moves in order, the edits, the path letters, and the segment's result. Two builds that
// write the same trace make the same decisions; bench/terCrossCheck.sh compares them. The
// metric's own loop over the references is checked by the tests. A build whose search has
// a work budget marks the segments it cut ("segment N cut"): their traces may differ.
//
//   terTrace CANDIDATE REFERENCE...   one segment per line of the files
//   terTrace --generated              degenerate and random segments made here
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "metrics/ter.h"
#include "traceInput.h"

using namespace quorvan;
using namespace traceInput;

namespace {

class Tracer {
 public:
  void trace(const Segment& segment, size_t number) {
    const std::vector<SimpleWord> cand = internWords(storage, segment.cand);
    std::string out = "segment " + std::to_string(number) + "\n";
    aligner.setHypothesis(cand);
    // The segment keeps the first reference with the fewest edits, and among those that
    // tie, the longest reference's length.
    int bestEdits = 0;
    int bestWords = 0;
    for (size_t r = 0; r < segment.refs.size(); ++r) {
      int edits = 0;
      int words = 0;
      out += traceReference(cand, internWords(storage, segment.refs[r]), r, edits, words);
      if (r == 0 || edits < bestEdits) {
        bestEdits = edits;
        bestWords = words;
      } else if (edits == bestEdits) {
        bestWords = std::max(bestWords, words);
      }
    }
    out += " result " + std::to_string(bestEdits) + " " + std::to_string(bestWords) + "\n";
    if (searchCut()) out.insert(out.find('\n'), " cut");
    std::fwrite(out.data(), 1, out.size(), stdout);
  }

 private:
  // The loop of the segment search, step by step through the aligner's interface, which
  // builds of every revision share.
  std::string traceReference(const std::vector<SimpleWord>& hyp, const std::vector<SimpleWord>& ref,
                             size_t r, int& edits, int& words) {
    aligner.setReference(ref);
    TERAligner::Alignment align;
    aligner.minEditDist(hyp, align);
    align.afterShift = hyp;
    std::string out = " ref " + std::to_string(r) + " initial " + std::to_string(align.numEdits);
    std::vector<SimpleWord> current = hyp;
    int shifts = 0;
    while (true) {
      std::pair<TERAligner::Shift, TERAligner::Alignment> best;
      aligner.calcBestShift(current, align, best);
      if (best.first.noShift) break;
      const TERAligner::Shift& s = best.first;
      out += " [" + std::to_string(s.start) + " " + std::to_string(s.end) + " " +
             std::to_string(s.moveto) + " " + std::to_string(s.newloc) + " -> " +
             std::to_string(best.second.numEdits) + "]";
      ++shifts;
      align = best.second;
      current = align.afterShift;
    }
    edits = shifts + align.numEdits;
    words = align.numWords;
    out += " edits " + std::to_string(edits) + " words " + std::to_string(words) + "\n  |" +
           std::string(align.alignment.begin(), align.alignment.end()) + "|\n";
    return out;
  }

#if __has_include("metrics/terAligner.h")
  bool searchCut() const { return aligner.searchCut(); }
#else
  bool searchCut() const { return false; }
#endif

  WordStorage storage;
  TERAligner aligner;
};

std::vector<Segment> generatedSegments() {
  GeneratedSegments segments;
  Random random(20240611);
  // Empty sides beside others.
  segments.add({"a"}, {{}, {"a"}, {}});
  // Identical sentences of one word, and runs of one word against other runs.
  for (int n : {1, 2, 21, 22, 60, 300, 1200}) segments.add(repeated("a", n), {repeated("a", n)});
  for (int n : {5, 40, 130}) {
    segments.add(repeated("a", n), {repeated("a", n + 7), repeated("a", n / 2)});
    segments.add(repeated("a", n), {repeated("b", n)});
  }
  // Small vocabularies: independent sentences and near repeats.
  for (int vocabulary : {2, 3, 4, 5}) {
    for (int length : {8, 30, 90, 250}) {
      for (int k = 0; k < 3; ++k) {
        segments.add(randomSentence(random, length, vocabulary),
                     {randomSentence(random, length, vocabulary)});
        const Sentence ref = randomSentence(random, length, vocabulary);
        segments.add(perturbed(random, ref, 1 + length / 10, vocabulary),
                     {ref, perturbed(random, ref, 2, vocabulary)});
      }
    }
  }
  // Periodic patterns with a little noise.
  for (int period : {2, 3, 7}) {
    Sentence ref;
    for (int k = 0; k < 200; ++k) ref.push_back(wordOf(k % period));
    segments.add(perturbed(random, ref, 6, period + 1), {ref});
    segments.add(ref, {perturbed(random, ref, 10, period)});
  }
  // Long against short.
  for (int vocabulary : {3, 50}) {
    segments.add(randomSentence(random, 300, vocabulary), {randomSentence(random, 12, vocabulary)});
    segments.add(randomSentence(random, 12, vocabulary), {randomSentence(random, 300, vocabulary)});
  }
  // The beam cut: long blocks far apart, a long insertion in the middle, costs that
  // spread more than the beam's width within one column.
  {
    Sentence x = randomSentence(random, 80, 1000), y = randomSentence(random, 80, 1000);
    Sentence xy = x, yx = y;
    xy.insert(xy.end(), y.begin(), y.end());
    yx.insert(yx.end(), x.begin(), x.end());
    segments.add(xy, {yx});
    Sentence inserted = x;
    const Sentence noise = randomSentence(random, 45, 1000);
    inserted.insert(inserted.begin() + 40, noise.begin(), noise.end());
    segments.add(inserted, {x});
    segments.add(x, {inserted});
  }
  // Sentences of many words, mostly distinct, with moved blocks, against several
  // references, as real segments are.
  for (int k = 0; k < 120; ++k) {
    const int length = 5 + random.below(60);
    const Sentence ref = randomSentence(random, length, 40 + random.below(200));
    std::vector<Sentence> refs{ref};
    const int more = random.below(4);
    for (int r = 0; r < more; ++r) refs.push_back(perturbed(random, ref, 1 + random.below(8), 300));
    segments.add(perturbed(random, ref, 1 + random.below(10), 300), refs);
  }
  // Long enough that the bounds of the shift search are held in a band.
  for (int vocabulary : {20, 5000}) {
    const Sentence ref = randomSentence(random, 2100, vocabulary);
    segments.add(perturbed(random, ref, 12, vocabulary, 40), {ref});
  }
  return segments.list;
}

}  // namespace

int main(int argc, char** argv) {
  Tracer tracer;
  return runTracer(argc, argv, "terTrace", generatedSegments, tracer);
}
