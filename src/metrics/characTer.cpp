/*
 * Scores a segment by moving runs of words in the hypothesis towards the reference, then counting
 * the character edits that remain. computeStatistics decodes the two texts into the scratch, and
 * segmentValue turns their words into numbers from one shared table, so equal words compare as
 * equal integers. shiftGreedily then rearranges work.current while work.hyp keeps the original
 * order, which shiftCost needs afterwards to price the moves. The buffers trial and best hold word
 * lists during the shifts and character lists after them, so these steps cannot be interleaved.
 */
#include "metrics/characTer.h"

#include <algorithm>

#include "metrics/editDistance.h"
#include "metrics/referenceChecks.h"
#include "metrics/segmentText.h"
#include "util/unicodeText.h"

namespace quorvan {

namespace {

void joinWords(std::span<const uint32_t> words, const std::vector<stringView_T>& textOf,
               string_T& text) {
  text.clear();
  for (size_t k = 0; k < words.size(); ++k) {
    if (k > 0) text += U' ';
    text += textOf[words[k]];
  }
}

}  // namespace

CharacTer::CharacTer() { name = U"CharacTER"; }

void CharacTer::prepare(const Corpus& corpus, RunResources&) {
  requireOneReference(corpus, "CharacTER");
}

std::unique_ptr<MetricScratch> CharacTer::newScratch() const { return std::make_unique<Scratch>(); }

bool CharacTer::textAfter(std::span<const uint32_t> a, std::span<const uint32_t> b,
                          const Scratch& work) {
  for (size_t k = 0; k < a.size() && k < b.size(); ++k) {
    if (a[k] != b[k]) return work.textOf[a[k]] > work.textOf[b[k]];
  }
  // With one list a prefix of the other, the longer comes after; equal lists give false.
  return a.size() > b.size();
}

void CharacTer::shiftGreedily(Scratch& work) const {
  const std::span<const uint32_t> ref = work.ref;
  work.refDistance.setPattern(ref, work.numbers.size());
  auto distanceToRef = [&](std::span<const uint32_t> words) {
    return work.refDistance.distance(words);
  };
  int distance = distanceToRef(work.current);
  for (;;) {
    const std::vector<uint32_t>& current = work.current;
    const size_t n = current.size();
    int bestDistance = -1;
    for (size_t a = 0; a < n; ++a) {
      for (size_t b = 0; b < ref.size(); ++b) {
        // A word already at the reference's index is no start for a move.
        if (a == b || current[a] != ref[b]) continue;
        size_t length = 1;
        while (a + length < n && b + length < ref.size() &&
               current[a + length] == ref[b + length]) {
          ++length;
        }
        // The run moves to index b of the list without it (to its end when b lies beyond).
        const size_t to = std::min(b, n - length);
        const uint32_t* words = current.data();
        work.trial.assign(words, words + a);
        work.trial.insert(work.trial.end(), words + a + length, words + n);
        // With current C A B and reference A B C, a = 1 and b = 0 give a run of 2 and to = 0, so
        // the trial is A B C.
        work.trial.insert(work.trial.begin() + static_cast<std::ptrdiff_t>(to), words + a,
                          words + a + length);
        const int trialDistance = distanceToRef(work.trial);
        // Ties go to the list whose text sorts last, so the choice does not depend on the order in
        // which the pairs are visited.
        if (bestDistance < 0 || trialDistance < bestDistance ||
            (trialDistance == bestDistance && textAfter(work.trial, work.best, work))) {
          bestDistance = trialDistance;
          work.best.swap(work.trial);
        }
      }
    }
    // Each accepted shift strictly lowers the distance, so the loop ends; a shift that only equals
    // it is dropped.
    if (bestDistance < 0 || bestDistance >= distance) return;
    distance = bestDistance;
    work.current.swap(work.best);
  }
}

double CharacTer::shiftCost(const Scratch& work) const {
  const std::vector<uint32_t>& original = work.hyp;
  const std::vector<uint32_t>& shifted = work.current;
  const size_t n = original.size();
  double cost = 0;
  size_t p = 0;
  while (p < n) {
    if (original[p] == shifted[p]) {
      ++p;
      continue;
    }
    // Only places to the right are searched: for C A B shifted to A B C, C is charged and A and B
    // cost nothing.
    size_t q = p + 1;
    while (q < n && shifted[q] != original[p]) ++q;
    if (q == n) {
      ++p;
      continue;
    }
    size_t length = 0;
    size_t characters = 0;
    while (p + length < n && q + length < n && original[p + length] == shifted[q + length]) {
      characters += work.textOf[original[p + length]].size();
      ++length;
    }
    // A run costs its mean word length: words of 2 and 4 characters moved together cost 3. The
    // length is at least 1, since q stopped at a match.
    cost += static_cast<double>(characters) / static_cast<double>(length);
    p += length;
  }
  return cost;
}

double CharacTer::segmentValue(stringView_T hypText, stringView_T refText, Scratch& work) const {
  unicode::splitAtWhiteSpace(hypText, work.hypWords);
  unicode::splitAtWhiteSpace(refText, work.refWords);
  if (work.hypWords.empty() || work.refWords.empty()) return 1.0;
  work.numbers.clear();
  work.numbers.reserve(hypText.size() + refText.size());
  auto number = [&](const std::vector<stringView_T>& words, std::vector<uint32_t>& ids) {
    ids.clear();
    for (const stringView_T word : words) {
      const uint32_t id = wordNumber(work.numbers, word);
      if (work.textOf.size() <= id) work.textOf.resize(work.numbers.size());
      // The table is not cleared between segments, so only numbers in this segment's lists have a
      // current text.
      work.textOf[id] = word;
      ids.push_back(id);
    }
  };
  number(work.hypWords, work.hyp);
  number(work.refWords, work.ref);
  if (work.hyp == work.ref) return 0.0;
  if (work.hyp.size() > LONG_SEGMENT) {
    work.warnings += "WARNING: CharacTER: a hypothesis longer than " +
                     std::to_string(LONG_SEGMENT) +
                     " words takes time in the fourth power of its length\n";
  }
  work.current = work.hyp;
  shiftGreedily(work);
  const double cost = shiftCost(work);
  joinWords(work.current, work.textOf, work.shiftedText);
  joinWords(work.ref, work.textOf, work.refText);
  // The characters as small numbers, for the bit-parallel distance.
  auto numberCharacters = [&](const string_T& text, std::vector<uint32_t>& units) {
    units.clear();
    for (const char_T c : text) units.push_back(work.numbers.number(NgramNumbers::ROOT, c));
  };
  numberCharacters(work.shiftedText, work.trial);
  numberCharacters(work.refText, work.best);
  // Set after both texts are numbered, so that the size passed includes their characters.
  work.refDistance.setPattern(work.best, work.numbers.size());
  const int edits = work.refDistance.distance(work.trial);
  // The cap matters when the reference is much longer: "ab" against "abcdef" needs 4 edits over 2
  // characters, which gives 1 instead of 2.
  return std::min(1.0, (edits + cost) / static_cast<double>(work.shiftedText.size()));
}

void CharacTer::computeStatistics(const SegmentInput& segment, MetricScratch* scratch,
                                  double* stats) const {
  auto& work = static_cast<Scratch&>(*scratch);
  stats[0] = segmentValue(decodedText(segment.cand->text, work.hypDecoded),
                          decodedText((*segment.refs)[0]->text, work.refDecoded), work);
  stats[1] = 1;
}

}  // namespace quorvan
