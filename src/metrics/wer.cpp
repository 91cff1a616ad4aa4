#include "metrics/wer.h"

#include <algorithm>
#include <span>

namespace quorvan {

namespace {

// A diagonal that no number of edits has reached yet.
constexpr int UNSEEN = -(1 << 30);

}  // namespace

WER::WER() { name = U"WER"; }

std::unique_ptr<MetricScratch> WER::newScratch() const { return std::make_unique<Rows>(); }

// Diagonal k holds the cells whose reference position is the candidate position plus k.
// For e = 0, 1, ... each diagonal keeps the furthest candidate position that e edits
// reach, sliding along equal words for free (Ukkonen, Landau and Vishkin). A diagonal
// is left out while the edits spent plus its distance from the last cell's diagonal
// exceed what substituting and then inserting or deleting the rest costs. Values from
// an earlier e are cells that fewer edits reach, so they may be read for the current one.
int WER::computeDistance(const SentenceBlock<SimpleWord>& cand,
                         const SentenceBlock<SimpleWord>& ref, Rows& rows) {
  std::span<const SimpleWord> a(cand.words);
  std::span<const SimpleWord> b(ref.words);
  // Equal words at either end are matched in every shortest path.
  while (!a.empty() && !b.empty() && a.front() == b.front()) {
    a = a.subspan(1);
    b = b.subspan(1);
  }
  while (!a.empty() && !b.empty() && a.back() == b.back()) {
    a = a.first(a.size() - 1);
    b = b.first(b.size() - 1);
  }
  const int m = static_cast<int>(a.size());
  const int n = static_cast<int>(b.size());
  if (m == 0 || n == 0) return m + n;
  const int last = n - m;
  const int most = std::max(m, n);
  // Diagonals -m .. n with a guard at either side.
  rows.furthest.assign(static_cast<size_t>(m) + n + 3, UNSEEN);
  int* furthest = rows.furthest.data() + m + 1;
  auto slide = [&](int i, int k) {
    while (i < m && i + k < n && a[i] == b[i + k]) ++i;
    return i;
  };
  furthest[0] = slide(0, 0);
  for (int e = 1;; ++e) {
    const int lo = std::max({-e, -m, last - (most - e)});
    const int hi = std::min({e, n, last + (most - e)});
    int left = furthest[lo - 1];
    for (int k = lo; k <= hi; ++k) {
      const int here = furthest[k];
      // A substitution, a candidate word left out, a reference word left out.
      const int reached = std::min({std::max({here + 1, furthest[k + 1] + 1, left}), m, n - k});
      left = here;
      furthest[k] = slide(reached, k);
    }
    if (furthest[last] >= m) return e;
  }
}

double WER::score(const double* sums) const {
  const double distance = sums[editsAt()];
  const double refLength = sums[refLengthAt()];
  if (refLength == 0) return 1.0;
  return distance < refLength ? distance / refLength : 1.0;
}

Details WER::details(const double* sums) const {
  return {{"edits", sums[editsAt()]}, {"reference_length", sums[refLengthAt()]}};
}

void WER::computeStatistics(const SegmentInput& segment, MetricScratch* scratch,
                            double* stats) const {
  const SentenceBlock<SimpleWord>& cand = *segment.cand;
  const vectSb& refSent = *segment.refs;
  size_t longestRef = 0;
  for (const auto* ref : refSent) longestRef = std::max(longestRef, ref->words.size());
  int distance = static_cast<int>(std::max(cand.words.size(), longestRef));
  int refLen = 0;
  for (const auto* ref : refSent) {
    int tmpDist = computeDistance(cand, *ref, *static_cast<Rows*>(scratch));
    int length = static_cast<int>(ref->words.size());
    if (tmpDist < distance) {
      distance = tmpDist;
      refLen = length;
    } else if (tmpDist == distance) {
      refLen = std::max(refLen, length);
    }
  }
  stats[editsAt()] = distance;
  stats[refLengthAt()] = refLen;
}

}  // namespace quorvan
