/*
 * Scores each hypothesis by the order and share of its words that can be aligned to a reference,
 * and keeps the best reference's value. prepare must come first, since it refuses blank references
 * unless they are to be skipped. computeStatistics then numbers the words of both sides through
 * one table, so that align compares integers, and segmentValue turns the aligned positions into a
 * score. The buffers live in a Scratch that is reused from segment to segment.
 */
#include "metrics/ribes.h"

#include <algorithm>
#include <cmath>

#include "metrics/segmentText.h"
#include "util/diagnostics.h"
#include "util/support.h"
#include "util/unicodeText.h"

namespace quorvan {

namespace {

// words holds views into text, so the numbers must be taken before the caller decodes another
// sentence into the same buffer. The table is not cleared here: a word met in the hypothesis and
// again in a reference has to get the same number.
void numberWords(stringView_T text, NgramNumbers& numbers, std::vector<stringView_T>& words,
                 std::vector<uint32_t>& numbered) {
  unicode::splitAtWhiteSpace(text, words);
  numbered.clear();
  for (const stringView_T word : words) numbered.push_back(wordNumber(numbers, word));
}

bool hasWords(stringView_T text) {
  return std::any_of(text.begin(), text.end(), [](char_T c) { return !unicode::isWhiteSpace(c); });
}

// The occurrences of gram in words, overlapping ones included, counted up to 2 (all that the
// alignment asks is none, one or more), and where the last one counted starts.
size_t occurrences(std::span<const uint32_t> gram, std::span<const uint32_t> words, size_t& start) {
  size_t count = 0;
  for (size_t k = 0; k + gram.size() <= words.size() && count < 2; ++k) {
    if (std::ranges::equal(gram, words.subspan(k, gram.size()))) {
      ++count;
      start = k;
    }
  }
  return count;
}

}  // namespace

Ribes::Ribes(bool skipEmpty) : skipEmpty(skipEmpty) { name = U"RIBES"; }

// The official scorer fails on an empty reference.
void Ribes::prepare(const Corpus& corpus, RunResources& resources) {
  if (skipEmpty) return;
  string_T text;
  for (size_t i = 0; i < corpus.references.size(); ++i) {
    const vectSb refs = corpus.references[i];
    for (size_t r = 0; r < refs.size(); ++r) {
      if (hasWords(decodedText(refs[r]->text, text))) continue;
      std::string source = resources.referenceSource(r);
      source = source.empty() ? "reference " + std::to_string(r + 1)
                              : "'" + toUtf8(escapeControls(adjustType(source))) + "'";
      throw Refusal("ERROR: RIBES: line " + std::to_string(i + 1) + " of " + source +
                    " is an empty reference; --ribes-skip-empty leaves empty references out\n");
    }
  }
}

std::unique_ptr<MetricScratch> Ribes::newScratch() const { return std::make_unique<Scratch>(); }

void Ribes::align(std::span<const uint32_t> hyp, std::span<const uint32_t> ref,
                  std::vector<size_t>& aligned) {
  aligned.clear();
  const size_t n = hyp.size();
  for (size_t i = 0; i < n; ++i) {
    size_t refStart = 0;
    size_t hypStart = 0;
    const size_t inRef = occurrences(hyp.subspan(i, 1), ref, refStart);
    if (inRef == 0) continue;
    if (inRef == 1 && occurrences(hyp.subspan(i, 1), hyp, hypStart) == 1) {
      aligned.push_back(refStart);
      continue;
    }
    auto unique = [&](std::span<const uint32_t> gram) {
      // The reference is searched first, so refStart is where the context begins there whenever
      // both counts are 1.
      return occurrences(gram, ref, refStart) == 1 && occurrences(gram, hyp, hypStart) == 1;
    };
    // The bound lets w grow until neither side has room: the left context needs w <= i, the right
    // one i + w < n. In "a b a" against itself, the first word is settled by "a b" at 0 and the
    // last by "b a" at 1 + 1 = 2.
    for (size_t w = 1; w < std::max(i + 1, n - i); ++w) {
      if (w <= i && unique(hyp.subspan(i - w, w + 1))) {
        // The match starts w words before the word being aligned, hence the shift.
        aligned.push_back(refStart + w);
        break;
      }
      if (i + w < n && unique(hyp.subspan(i, w + 1))) {
        aligned.push_back(refStart);
        break;
      }
    }
  }
}

double Ribes::segmentValue(std::span<const uint32_t> hyp, std::span<const uint32_t> ref,
                           std::vector<size_t>& aligned) {
  if (hyp.empty()) return 0;
  align(hyp, ref, aligned);
  const size_t n = aligned.size();
  double tau = 1;
  double precision = 1.0 / static_cast<double>(hyp.size());
  // A single aligned word has no pairs to order, so it scores only against a one-word reference,
  // with tau 1 and precision 1 / hypothesis length.
  if (n != 1 || ref.size() != 1) {
    if (n < 2) return 0;
    size_t ascending = 0;
    for (size_t a = 0; a + 1 < n; ++a) {
      for (size_t b = a + 1; b < n; ++b) ascending += aligned[a] < aligned[b];
    }
    // The share of pairs in ascending order: positions 0, 2, 1 have two such pairs out of three,
    // so tau is 2/3.
    tau = static_cast<double>(ascending) / (static_cast<double>(n * (n - 1)) / 2);
    precision = static_cast<double>(n) / static_cast<double>(hyp.size());
  }
  const double brevity = std::min(
      1.0, std::exp(1.0 - static_cast<double>(ref.size()) / static_cast<double>(hyp.size())));
  return tau * std::pow(precision, 0.25) * std::pow(brevity, 0.10);
}

void Ribes::computeStatistics(const SegmentInput& segment, MetricScratch* scratch,
                              double* stats) const {
  auto& work = static_cast<Scratch&>(*scratch);
  const vectSb& refs = *segment.refs;
  size_t textSize = segment.cand->text.size();
  for (const auto* ref : refs) textSize += ref->text.size();
  work.numbers.clear();
  work.numbers.reserve(textSize);
  numberWords(decodedText(segment.cand->text, work.text), work.numbers, work.words, work.hyp);
  if (work.hyp.size() > LONG_SEGMENT) {
    work.warnings += "WARNING: RIBES: a hypothesis longer than " + std::to_string(LONG_SEGMENT) +
                     " words takes time in up to the fourth power of its length\n";
  }
  double best = 0;
  bool scored = false;
  for (const auto* ref : refs) {
    numberWords(decodedText(ref->text, work.text), work.numbers, work.words, work.ref);
    if (work.ref.empty()) continue;
    const double value = segmentValue(work.hyp, work.ref, work.aligned);
    if (!scored || value > best) best = value;
    scored = true;
  }
  stats[0] = best;
  // The second statistic marks a segment with a non-empty reference. An empty hypothesis still
  // gets 1 here, with a score of 0.
  stats[1] = scored ? 1 : 0;
}

std::string Ribes::signatureField() const {
  return skipEmpty ? "ribes:1.03.1,skip-empty" : "ribes:1.03.1";
}

}  // namespace quorvan
