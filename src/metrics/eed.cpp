#include "metrics/eed.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "metrics/referenceChecks.h"
#include "metrics/segmentText.h"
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

// The cells of the row below row for refChar: the steps from the row above, then the horizontal
// ones, which each depend on the cell before. The scorer keeps the running minimum in an integer,
// so a cell only a fraction below it does not move it; the cells are never negative, so
// truncating is that integer. Returns the position of the minimum.
size_t Eed::nextRow(const float* row, char_T refChar, stringView_T hyp, float* next) {
  const size_t n = hyp.size();
  next[0] = row[0] + 1.0f;
  for (size_t i = 1; i <= n; ++i) {
    next[i] = std::min(row[i - 1] + (hyp[i - 1] == refChar ? 0.0f : 1.0f), row[i] + 1.0f);
  }
  size_t at = 0;
  float minimum = std::trunc(next[0]);
  float left = next[0];
  for (size_t i = 1; i <= n; ++i) {
    left = std::min(left + 0.2f, next[i]);
    next[i] = left;
    if (left < minimum) {
      minimum = std::trunc(left);
      at = i;
    }
  }
  return at;
}

// The rows of two reference characters at once, the first not a blank (so not capped before the
// second reads it): the two chains of horizontal steps run side by side, the second a cell
// behind, with the same cells as two calls of nextRow.
std::pair<size_t, size_t> Eed::nextTwoRows(const float* row, char_T first, char_T second,
                                           stringView_T hyp, float* next, float* after) {
  const size_t n = hyp.size();
  next[0] = row[0] + 1.0f;
  after[0] = next[0] + 1.0f;
  for (size_t i = 1; i <= n; ++i) {
    next[i] = std::min(row[i - 1] + (hyp[i - 1] == first ? 0.0f : 1.0f), row[i] + 1.0f);
  }
  size_t atNext = 0;
  size_t atAfter = 0;
  float minNext = std::trunc(next[0]);
  float minAfter = std::trunc(after[0]);
  float left = next[0];
  float below = after[0];
  for (size_t i = 1; i <= n; ++i) {
    const float upLeft = left;
    left = std::min(left + 0.2f, next[i]);
    next[i] = left;
    if (left < minNext) {
      minNext = std::trunc(left);
      atNext = i;
    }
    const float step = std::min(upLeft + (hyp[i - 1] == second ? 0.0f : 1.0f), left + 1.0f);
    below = std::min(below + 0.2f, step);
    after[i] = below;
    if (below < minAfter) {
      minAfter = std::trunc(below);
      atAfter = i;
    }
  }
  return {atNext, atAfter};
}

float Eed::distance(stringView_T hypText, stringView_T refText, Scratch& work) {
  work.hyp.assign(U" ").append(hypText).push_back(U' ');
  work.ref.assign(U" ").append(refText).push_back(U' ');
  const stringView_T hyp = work.hyp;
  const stringView_T ref = work.ref;
  const size_t n = hyp.size();
  work.row.assign(n + 1, 1.0f);
  work.row[0] = 0.0f;
  work.next.resize(n + 1);
  work.after.resize(n + 1);
  work.visits.assign(n + 1, 0);
  float* row = work.row.data();
  float* next = work.next.data();
  float* after = work.after.data();
  // At a blank of the reference every cell is capped at 2 above the row's minimum position.
  auto cap = [n](float* cells, size_t at) {
    const float jump = cells[at] + 2.0f;
    for (size_t i = 0; i <= n; ++i) cells[i] = std::min(cells[i], jump);
  };
  for (size_t w = 0; w < ref.size();) {
    if (ref[w] != U' ' && w + 1 < ref.size()) {
      const auto [atNext, atAfter] = nextTwoRows(row, ref[w], ref[w + 1], hyp, next, after);
      ++work.visits[atNext];
      ++work.visits[atAfter];
      if (ref[w + 1] == U' ') cap(after, atAfter);
      std::swap(row, after);
      w += 2;
    } else {
      const size_t at = nextRow(row, ref[w], hyp, next);
      ++work.visits[at];
      if (ref[w] == U' ') cap(next, at);
      std::swap(row, next);
      w += 1;
    }
  }
  const float errors = row[n];
  int coverage = 0;
  for (size_t i = 1; i <= n; ++i) coverage += work.visits[i] == 0 ? 1 : work.visits[i] - 1;
  const float penalty = 0.3f * static_cast<float>(coverage);
  return std::min(1.0f, (errors + penalty) / (static_cast<float>(ref.size()) + penalty));
}

void Eed::computeStatistics(const SegmentInput& segment, MetricScratch* scratch,
                            double* stats) const {
  auto& work = static_cast<Scratch&>(*scratch);
  preprocess(decodedText(segment.cand->text, work.decoded), work.hypText, work.spare);
  preprocess(decodedText((*segment.refs)[0]->text, work.decoded), work.refText, work.spare);
  if (std::max(work.hypText.size(), work.refText.size()) > LONG_SEGMENT) {
    work.warnings += "WARNING: EED: a segment longer than " + std::to_string(LONG_SEGMENT) +
                     " characters takes time in the square of its length\n";
  }
  stats[0] = distance(work.hypText, work.refText, work);
  stats[1] = 1;
}

}  // namespace quorvan
