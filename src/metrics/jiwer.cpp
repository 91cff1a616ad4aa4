/*
 * Cuts a reference and a hypothesis into numbered units, counts hits and edits along one minimal
 * alignment, and turns the counts into a rate. For each segment computeStatistics decodes both
 * texts, unitsOf numbers their words or code points, and align compares those numbers. Both sides
 * of a segment must therefore be numbered through the same word table. The counts leave in the
 * order hits, substitutions, deletions, insertions, and score and details rebuild both lengths
 * from summed counts by that order.
 */
#include "metrics/jiwer.h"

#include <algorithm>

#include "metrics/referenceChecks.h"
#include "metrics/segmentText.h"
#include "util/support.h"
#include "util/unicodeText.h"

namespace quorvan {

namespace {

const char32_t* nameOf(JiwerRate::Measure measure) {
  switch (measure) {
    case JiwerRate::Measure::WER: return U"WER_j";
    case JiwerRate::Measure::MER: return U"MER";
    case JiwerRate::Measure::WIL: return U"WIL";
    case JiwerRate::Measure::WIP: return U"WIP";
    case JiwerRate::Measure::CER: return U"CER";
  }
  return U"";
}

// The result is a view into text, empty when text holds nothing but white space.
stringView_T stripped(stringView_T text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && unicode::isWhiteSpace(text[begin])) ++begin;
  while (end > begin && unicode::isWhiteSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

JiwerRate::JiwerRate(Measure measure) : measure(measure) { name = nameOf(measure); }

// computeStatistics reads reference 0 alone, so it relies on this check having run first.
void JiwerRate::prepare(const Corpus& corpus, RunResources&) {
  std::string metricName;
  appendUtf8(metricName, name);
  requireOneReference(corpus, metricName);
}

std::unique_ptr<MetricScratch> JiwerRate::newScratch() const { return std::make_unique<Scratch>(); }

void JiwerRate::unitsOf(stringView_T text, Scratch& work, std::vector<uint32_t>& units) const {
  // Only units is emptied here. work.words keeps its numbers, so that a word of the hypothesis
  // gets the number it had in the reference.
  units.clear();
  text = stripped(text);
  if (measure == Measure::CER) {
    units.assign(text.begin(), text.end());
    return;
  }
  // A space, or any run of two or more white-space characters, ends a word; one other
  // white-space character alone is part of it.
  size_t start = 0;
  size_t i = 0;
  // In stripped text each separator has a word before it, so end equals start just for an empty
  // text, which yields no unit.
  auto endWord = [&](size_t end) {
    if (end > start) units.push_back(wordNumber(work.words, text.substr(start, end - start)));
  };
  while (i < text.size()) {
    if (!unicode::isWhiteSpace(text[i])) {
      ++i;
      continue;
    }
    size_t run = i + 1;
    while (run < text.size() && unicode::isWhiteSpace(text[run])) ++run;
    // For "a", tab, "b", two spaces, "c", the tab leaves start at 0, and the two spaces then end
    // the word "a-tab-b" and move start to "c": two words.
    if (run - i >= 2 || text[i] == U' ') {
      endWord(i);
      start = run;
    }
    i = run;
  }
  endWord(text.size());
}

EditCounts JiwerRate::align(std::span<const uint32_t> ref, std::span<const uint32_t> hyp,
                            std::vector<int>& table) {
  EditCounts counts;
  size_t prefix = 0;
  while (prefix < ref.size() && prefix < hyp.size() && ref[prefix] == hyp[prefix]) ++prefix;
  ref = ref.subspan(prefix);
  hyp = hyp.subspan(prefix);
  size_t suffix = 0;
  // The bounds are the lengths left after the prefix was cut, so no unit is a hit twice. With ref
  // "a a" and hyp "a" the prefix takes one unit, the suffix none, and one deletion remains.
  while (suffix < ref.size() && suffix < hyp.size() &&
         ref[ref.size() - 1 - suffix] == hyp[hyp.size() - 1 - suffix]) {
    ++suffix;
  }
  ref = ref.first(ref.size() - suffix);
  hyp = hyp.first(hyp.size() - suffix);
  counts.hits = static_cast<int>(prefix + suffix);

  const size_t n = ref.size();
  const size_t m = hyp.size();
  const size_t width = m + 1;
  // Values of an earlier segment may still be in the table. Row 0, column 0 and then the inner
  // cells row by row are each written before they are read.
  table.resize((n + 1) * width);
  auto at = [&](size_t i, size_t j) -> int& { return table[i * width + j]; };
  for (size_t j = 0; j <= m; ++j) at(0, j) = static_cast<int>(j);
  for (size_t i = 1; i <= n; ++i) {
    at(i, 0) = static_cast<int>(i);
    const uint32_t refUnit = ref[i - 1];
    for (size_t j = 1; j <= m; ++j) {
      const int diagonal = at(i - 1, j - 1) + (refUnit == hyp[j - 1] ? 0 : 1);
      at(i, j) = std::min({diagonal, at(i - 1, j) + 1, at(i, j - 1) + 1});
    }
  }
  size_t i = n;
  size_t j = m;
  // With ref 1 2 and hyp 3 the corner is 2 and the cell above it 1, so 2 is deleted; the next cell
  // fails both tests and takes the diagonal, a substitution of 1 by 3.
  while (i > 0 && j > 0) {
    if (at(i, j) == at(i - 1, j) + 1) {
      ++counts.deletions;
      --i;
    } else if (j >= 2 && at(i, j - 1) == at(i - 1, j - 1) - 1) {
      // Distances do not fall along a diagonal, so D[i][j] is at least D[i-1][j-1], which here is
      // D[i][j-1] + 1. The insertion thus stays on an optimal path.
      ++counts.insertions;
      --j;
    } else {
      ++(ref[i - 1] == hyp[j - 1] ? counts.hits : counts.substitutions);
      --i;
      --j;
    }
  }
  // At least one of i and j is 0 here; what is left of the other side is all deletions or all
  // insertions.
  counts.deletions += static_cast<int>(i);
  counts.insertions += static_cast<int>(j);
  return counts;
}

void JiwerRate::computeStatistics(const SegmentInput& segment, MetricScratch* scratch,
                                  double* stats) const {
  auto& work = static_cast<Scratch&>(*scratch);
  const stringView_T refText = decodedText((*segment.refs)[0]->text, work.refText);
  const stringView_T hypText = decodedText(segment.cand->text, work.hypText);
  // Word numbers hold for one segment. They must be reset before the reference is read, not
  // between the two texts.
  work.words.clear();
  work.words.reserve(refText.size() + hypText.size());
  unitsOf(refText, work, work.ref);
  unitsOf(hypText, work, work.hyp);
  // The segment is still aligned in full. The test uses the lengths before align cuts the common
  // ends.
  if (std::max(work.ref.size(), work.hyp.size()) > LONG_SEGMENT) {
    work.warnings += "WARNING: " + std::string(measure == Measure::CER ? "CER" : "jiwer") +
                     ": a segment longer than " + std::to_string(LONG_SEGMENT) +
                     (measure == Measure::CER ? " characters" : " words") +
                     " takes time and memory in the square of its length\n";
  }
  const EditCounts counts = align(work.ref, work.hyp, work.table);
  stats[0] = counts.hits;
  stats[1] = counts.substitutions;
  stats[2] = counts.deletions;
  stats[3] = counts.insertions;
}

double JiwerRate::score(const double* sums) const {
  const double hits = sums[0];
  const double substitutions = sums[1];
  const double deletions = sums[2];
  const double insertions = sums[3];
  // Each reference unit is a hit, a substitution or a deletion, which gives its length back. Hits
  // 3, substitutions 1, deletions 1 and insertions 1 give both lengths 5 and 3 errors: WER 0.6,
  // MER 0.5, WIP 0.36, WIL 0.64.
  const double refLength = hits + substitutions + deletions;
  const double hypLength = hits + substitutions + insertions;
  const double errors = substitutions + deletions + insertions;
  // Without reference words jiwer counts the insertions as the error rate.
  switch (measure) {
    case Measure::WER:
    case Measure::CER: return refLength == 0 ? insertions : errors / refLength;
    case Measure::MER:
      if (refLength == 0) return hypLength == 0 ? 0 : 1;
      // The reference has units here, so errors + hits is at least 1.
      return errors / (errors + hits);
    case Measure::WIL:
    case Measure::WIP: {
      double preserved = 0;
      if (refLength == 0) {
        preserved = hypLength == 0 ? 1 : 0;
      } else if (hypLength != 0) {
        // With an empty hypothesis this is skipped and preserved stays 0, which avoids dividing by
        // zero.
        preserved = (hits / refLength) * (hits / hypLength);
      }
      return measure == Measure::WIP ? preserved : 1 - preserved;
    }
  }
  return 0;
}

Details JiwerRate::details(const double* sums) const {
  return {{"hits", sums[0]},
          {"substitutions", sums[1]},
          {"deletions", sums[2]},
          {"insertions", sums[3]},
          {"reference_length", sums[0] + sums[1] + sums[2]},
          {"hypothesis_length", sums[0] + sums[1] + sums[3]}};
}

std::string JiwerRate::signatureField() const {
  // The four word measures share one field, since their statistics are the same and only score
  // tells them apart.
  return measure == Measure::CER ? "cer:jiwer-4.0" : "jiwer:4.0";
}

}  // namespace quorvan
