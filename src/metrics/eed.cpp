#include "metrics/eed.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "metrics/referenceChecks.h"
#include "util/unicodeText.h"

namespace quorvan {

namespace {

// Every occurrence of from, left to right and not overlapping, replaced by to.
void replaceAll(string_T& text, stringView_T from, stringView_T to, string_T& spare) {
  spare.clear();
  size_t i = 0;
  for (size_t found; (found = text.find(from, i)) != string_T::npos; i = found + from.size()) {
    spare.append(text, i, found - i);
    spare += to;
  }
  spare.append(text, i);
  text.swap(spare);
}

bool isSentenceMark(char_T c) { return c == U'.' || c == U'!' || c == U'?' || c == U','; }

}  // namespace

Eed::Eed() { name = U"EED"; }

void Eed::prepare(const Corpus& corpus, RunResources&) { requireOneReference(corpus, "EED"); }

std::unique_ptr<MetricScratch> Eed::newScratch() const { return std::make_unique<Scratch>(); }

void Eed::preprocess(stringView_T text, string_T& out, string_T& spare) {
  while (!text.empty() && unicode::isWhiteSpace(text.back())) text.remove_suffix(1);
  spare.clear();
  for (const char_T c : text) {
    if (isSentenceMark(c)) spare += U' ';
    spare += c;
  }
  out.clear();
  for (size_t i = 0; i < spare.size();) {
    if (!unicode::isWhiteSpace(spare[i])) {
      out += spare[i++];
      continue;
    }
    out += U' ';
    while (i < spare.size() && unicode::isWhiteSpace(spare[i])) ++i;
  }
  spare.clear();
  for (size_t i = 0; i < out.size();) {
    const stringView_T rest = stringView_T(out).substr(i);
    if (rest.size() >= 5 && unicode::isDecimalDigit(rest[0]) && rest[1] == U' ' &&
        (rest[2] == U'.' || rest[2] == U',') && rest[3] == U' ' &&
        unicode::isDecimalDigit(rest[4])) {
      spare += rest[0];
      spare += rest[2];
      spare += rest[4];
      i += 5;
    } else {
      spare += rest[0];
      ++i;
    }
  }
  static constexpr std::array<stringView_T, 9> titles = {U"Dr", U"Jr", U"Prof", U"Rev", U"Gen",
                                                         U"Mr", U"Mt", U"Mrs",  U"Ms"};
  out.clear();
  for (size_t i = 0; i < spare.size();) {
    const stringView_T rest = stringView_T(spare).substr(i);
    const auto title = std::find_if(titles.begin(), titles.end(), [&](stringView_T t) {
      return rest.size() >= t.size() + 2 && rest.starts_with(t) && rest[t.size()] == U' ' &&
             rest[t.size() + 1] != U'\n';
    });
    if (title == titles.end()) {
      out += rest[0];
      ++i;
    } else {
      out += *title;
      out += U'.';
      i += title->size() + 2;
    }
  }
  replaceAll(out, U"e . g .", U"e.g.", spare);
  replaceAll(out, U"i . e .", U"e.g.", spare);
  replaceAll(out, U"U . S .", U"U.S.", spare);
}

float Eed::distance(stringView_T hypText, stringView_T refText, Scratch& work) {
  work.hyp.assign(U" ").append(hypText).push_back(U' ');
  work.ref.assign(U" ").append(refText).push_back(U' ');
  const string_T& hyp = work.hyp;
  const size_t n = hyp.size();
  work.row.assign(n + 1, 1.0f);
  work.row[0] = 0.0f;
  work.next.resize(n + 1);
  work.visits.assign(n + 1, 0);
  float* row = work.row.data();
  float* next = work.next.data();
  for (const char_T refChar : work.ref) {
    next[0] = row[0] + 1.0f;
    // The diagonal and vertical steps first, independent of each other, then the
    // horizontal ones, which each depend on the cell before.
    for (size_t i = 1; i <= n; ++i) {
      next[i] = std::min(row[i - 1] + (hyp[i - 1] == refChar ? 0.0f : 1.0f), row[i] + 1.0f);
    }
    // The scorer keeps the running minimum in an integer, so a cell only a fraction below it
    // does not move it; the cells are never negative, so truncating is that integer.
    size_t at = 0;
    float minimum = std::trunc(next[0]);
    for (size_t i = 1; i <= n; ++i) {
      next[i] = std::min(next[i - 1] + 0.2f, next[i]);
      if (next[i] < minimum) {
        minimum = std::trunc(next[i]);
        at = i;
      }
    }
    ++work.visits[at];
    if (refChar == U' ') {
      const float jump = next[at] + 2.0f;
      for (size_t i = 0; i <= n; ++i) next[i] = std::min(next[i], jump);
    }
    std::swap(row, next);
  }
  const float errors = row[n];
  int coverage = 0;
  for (size_t i = 1; i <= n; ++i) coverage += work.visits[i] == 0 ? 1 : work.visits[i] - 1;
  const float penalty = 0.3f * static_cast<float>(coverage);
  return std::min(1.0f, (errors + penalty) / (static_cast<float>(work.ref.size()) + penalty));
}

void Eed::computeStatistics(const SegmentInput& segment, MetricScratch* scratch,
                            double* stats) const {
  auto& work = static_cast<Scratch&>(*scratch);
  preprocess(segment.cand->text, work.hypText, work.spare);
  preprocess((*segment.refs)[0]->text, work.refText, work.spare);
  if (std::max(work.hypText.size(), work.refText.size()) > LONG_SEGMENT) {
    work.warnings += "WARNING: EED: a segment longer than " + std::to_string(LONG_SEGMENT) +
                     " characters takes time in the square of its length\n";
  }
  stats[0] = distance(work.hypText, work.refText, work);
  stats[1] = 1;
}

}  // namespace quorvan
