/*
 * Sets up the cutoffs of the four bucketings and finds the bucket of a value. The labels are
 * derived from the cutoffs, so that the index bucketOf returns is also that of the bucket's label.
 */
#include "stats/analysis/bucketing.h"

#include <algorithm>

#include "util/support.h"

namespace quorvan {

namespace {

std::string numberText(double value) { return shortestNumber(value); }

// "<first", then one label per gap: the value alone where the gap holds one whole number,
// else "[low,high)", then ">=last".
Bucketing labelled(std::vector<double> cutoffs) {
  // The parameter is moved from here, so the labels are made from the member. At least one cutoff
  // is needed for front and back.
  Bucketing bucketing{std::move(cutoffs), {}};
  const std::vector<double>& c = bucketing.cutoffs;
  bucketing.labels.push_back("<" + numberText(c.front()));
  for (size_t i = 1; i < c.size(); ++i) {
    bucketing.labels.push_back(c[i] - c[i - 1] == 1
                                   ? numberText(c[i - 1])
                                   : "[" + numberText(c[i - 1]) + "," + numberText(c[i]) + ")");
  }
  bucketing.labels.push_back(">=" + numberText(c.back()));
  return bucketing;
}

}  // namespace

size_t Bucketing::bucketOf(double value) const {
  // A value equal to a cutoff belongs to the bucket starting there: with cutoffs 10, 20 and 30, 20
  // gives index 2, labelled [20,30).
  return static_cast<size_t>(std::upper_bound(cutoffs.begin(), cutoffs.end(), value) -
                             cutoffs.begin());
}

Bucketing frequencyBucketing() { return labelled({1, 2, 3, 4, 5, 10, 100, 1000}); }

Bucketing referenceLengthBucketing() { return labelled({10, 20, 30, 40, 50, 60}); }

Bucketing lengthDifferenceBucketing() {
  return labelled({-20, -10, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 11, 21});
}

Bucketing sentenceScoreBucketing() { return labelled({10, 20, 30, 40, 50, 60, 70, 80, 90}); }

}  // namespace quorvan
