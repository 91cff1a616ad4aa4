/*
 * Checks sentence BLEU scores worked out by hand for each smoothing method, with and without
 * effective order. Each case gives matches and totals for the orders 1 to 4 and the two lengths,
 * and the shared helper passes them to the score. The expected values are written as the
 * precisions multiplied, the root of the mean and, where the candidate is shorter, the brevity
 * penalty, so that a failing case shows which factor to look at.
 */
#include "metrics/bleuSmoothing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace quorvan {

namespace {

using Method = BleuSmoothing::Method;

// Entry n - 1 of matches and totals belongs to n-grams of length n. Both vectors need four
// entries, as the score is given bare pointers and the number 4.
struct Case {
  const char* what;
  BleuSmoothing smoothing;
  std::vector<double> matches;
  std::vector<double> totals;
  double candLength;
  double refLength;
  double expected;
};

// Uses the method's own default value; cases that need another value build the smoothing in place.
BleuSmoothing with(Method method, bool effectiveOrder = false) {
  return {method, BleuSmoothing::defaultValue(method), effectiveOrder};
}

// Taking the array by reference lets the compiler work out the number of cases.
template <size_t N>
void expectScores(const Case (&cases)[N]) {
  for (const Case& c : cases) {
    // The tolerance allows for rounding, as the expected products may be multiplied in another
    // order than the score's.
    EXPECT_NEAR(c.smoothing.score(c.matches.data(), c.totals.data(), 4, c.candLength, c.refLength),
                c.expected, 1e-15)
        << c.what;
  }
}

// Smoothing does not rescue a candidate without a single match: exp and add-k both give 0 there.
TEST(BleuSmoothingTest, EachMethodOnTheSameCounts) {
  // The exponent of a geometric mean over four orders.
  const double fourthRoot = 0.25;
  // In the gap case, exp does not start afresh after a matched order: order 2 gives 1 / (2 * 3) =
  // 1/6, order 3 keeps its 1/2, and order 4 gives 1 / (4 * 1) = 1/4. With add-k and k = 1, order 2
  // becomes (1 + 1) / (3 + 1) = 2/4. The penalty for 4 words against 5 is exp(1 - 5/4), about
  // 0.78.
  const Case cases[] = {
      {"every order matched",
       with(Method::NONE),
       {3, 2, 1, 1},
       {4, 3, 2, 1},
       4,
       4,
       std::pow(3.0 / 4 * 2 / 3 * 1 / 2 * 1, fourthRoot)},
      {"none: an order without matches", with(Method::NONE), {2, 1, 0, 0}, {4, 3, 2, 1}, 4, 4, 0},
      {"floor: V / total",
       with(Method::FLOOR),
       {2, 1, 0, 0},
       {4, 3, 2, 1},
       4,
       4,
       std::pow(0.5 * (1.0 / 3) * (0.1 / 2) * (0.1 / 1), fourthRoot)},
      {"floor with V = 0.5",
       {Method::FLOOR, 0.5, false},
       {2, 1, 0, 0},
       {4, 3, 2, 1},
       4,
       4,
       std::pow(0.5 * (1.0 / 3) * (0.5 / 2) * (0.5 / 1), fourthRoot)},
      // k goes to the matches and the totals of every order but the first.
      {"add-k",
       with(Method::ADD_K),
       {2, 1, 0, 0},
       {4, 3, 2, 1},
       4,
       4,
       std::pow(0.5 * (2.0 / 4) * (1.0 / 3) * (1.0 / 2), fourthRoot)},
      {"add-k with k = 2",
       {Method::ADD_K, 2, false},
       {2, 1, 0, 0},
       {4, 3, 2, 1},
       4,
       4,
       std::pow(0.5 * (3.0 / 5) * (2.0 / 4) * (2.0 / 3), fourthRoot)},
      // exp halves again at each order without matches: 1 / (2 total), then 1 / (4 total).
      {"exp: mat the on cat sat the",
       with(Method::EXP),
       {6, 1, 0, 0},
       {6, 5, 4, 3},
       6,
       6,
       std::pow(1.0 * (1.0 / 5) * (1.0 / 8) * (1.0 / 12), fourthRoot)},
      {"exp: a gap between matched orders",
       with(Method::EXP),
       {4, 0, 1, 0},
       {4, 3, 2, 1},
       4,
       4,
       std::pow(1.0 * (1.0 / 6) * (1.0 / 2) * (1.0 / 4), fourthRoot)},
      {"brevity penalty",
       with(Method::EXP),
       {3, 2, 1, 1},
       {4, 3, 2, 1},
       4,
       5,
       std::pow(3.0 / 4 * 2 / 3 * 1 / 2 * 1, fourthRoot) * std::exp(1 - 5.0 / 4)},
      {"longer candidate: no penalty",
       with(Method::NONE),
       {3, 2, 1, 1},
       {4, 3, 2, 1},
       4,
       2,
       std::pow(3.0 / 4 * 2 / 3 * 1 / 2 * 1, fourthRoot)},
      {"exp: no match at all", with(Method::EXP), {0, 0, 0, 0}, {4, 3, 2, 1}, 4, 4, 0},
      {"add-k: no match at all", with(Method::ADD_K), {0, 0, 0, 0}, {4, 3, 2, 1}, 4, 4, 0},
      {"empty candidate", with(Method::EXP, true), {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 3, 0},
      {"empty candidate and reference", with(Method::FLOOR), {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0, 0},
      // Empty references: the penalty is 1.
      {"empty closest reference", with(Method::NONE), {2, 1, 0, 0}, {2, 1, 0, 0}, 2, 0, 0},
      {"empty closest reference, effective order",
       with(Method::NONE, true),
       {2, 1, 0, 0},
       {2, 1, 0, 0},
       2,
       0,
       1},
  };
  expectScores(cases);
}

// Orders past the first one without any n-gram have precision 0, which the mean takes in unless
// effective order stops it there.
TEST(BleuSmoothingTest, EffectiveOrderStopsAtTheFirstEmptyOrder) {
  // Effective order also changes the root. Totals of 3, 2, 1, 0 leave three orders, so the mean is
  // a cube root of 1 * 1/4 * 1/4. The two exact words score 0 without it, because orders 3 and 4
  // have no n-grams, and 1 with it. Add-k reaches 1 either way, since an empty order becomes (0 +
  // 1) / (0 + 1).
  const Case cases[] = {
      {"two words, exact", with(Method::NONE), {2, 1, 0, 0}, {2, 1, 0, 0}, 2, 2, 0},
      {"two words, exact, effective",
       with(Method::NONE, true),
       {2, 1, 0, 0},
       {2, 1, 0, 0},
       2,
       2,
       1},
      {"exp, effective",
       with(Method::EXP, true),
       {3, 0, 0, 0},
       {3, 2, 1, 0},
       3,
       4,
       std::pow(1.0 * (1.0 / 4) * (1.0 / 4), 1.0 / 3) * std::exp(1 - 4.0 / 3)},
      {"floor, effective", with(Method::FLOOR, true), {1, 0, 0, 0}, {1, 0, 0, 0}, 1, 1, 1},
      {"one word, effective",
       with(Method::EXP, true),
       {1, 0, 0, 0},
       {1, 0, 0, 0},
       1,
       3,
       std::exp(1 - 3.0)},
      // add-k gives every later order a total, so effective order changes nothing.
      {"add-k, effective", with(Method::ADD_K, true), {2, 1, 0, 0}, {2, 1, 0, 0}, 2, 2, 1},
      {"add-k", with(Method::ADD_K), {2, 1, 0, 0}, {2, 1, 0, 0}, 2, 2, 1},
      {"every order present, effective",
       with(Method::EXP, true),
       {6, 1, 0, 0},
       {6, 5, 4, 3},
       6,
       6,
       std::pow(1.0 * (1.0 / 5) * (1.0 / 8) * (1.0 / 12), 0.25)},
  };
  expectScores(cases);
}

TEST(BleuSmoothingTest, MethodNamesAndDefaults) {
  for (Method method : {Method::NONE, Method::FLOOR, Method::ADD_K, Method::EXP}) {
    // Each name must lead back to its method, so the two functions have to be changed together.
    EXPECT_EQ(BleuSmoothing::methodNamed(BleuSmoothing::nameOf(method)), method);
  }
  // Names must match exactly: neither another case nor an underscore is accepted, and an unknown
  // name gives no value.
  EXPECT_FALSE(BleuSmoothing::methodNamed("Exp").has_value());
  EXPECT_FALSE(BleuSmoothing::methodNamed("add_k").has_value());
  EXPECT_EQ(BleuSmoothing::defaultValue(Method::FLOOR), 0.1);
  EXPECT_EQ(BleuSmoothing::defaultValue(Method::ADD_K), 1.0);
}

}  // namespace

}  // namespace quorvan
