#pragma once

#include <optional>
#include <string_view>

namespace quorvan {

// The BLEU rule of today's Python scorers, which smooth orders without matches instead of leaving
// them out: with it, a segment of a few words still gets a score that ranks it.
struct BleuSmoothing {
  enum class Method { NONE, FLOOR, ADD_K, EXP };

  Method method = Method::EXP;
  double value = 0;  // floor's V or add-k's k
  // The mean runs over the orders up to the first one without any n-gram, not over all.
  bool effectiveOrder = false;

  static std::optional<Method> methodNamed(std::string_view name);
  static std::string_view nameOf(Method method);
  // 0.1 for floor, 1 for add-k, 0 otherwise.
  static double defaultValue(Method method);

  // BLEU of orders 1..maxOrder from the clipped matches and the candidate n-grams of each order
  // (matches[n - 1], totals[n - 1]) and the two lengths, from 0 to scale.
  double score(const double* matches, const double* totals, int maxOrder, double candLength,
               double refLength, double scale = 1) const;
};

}  // namespace quorvan
