#include "metrics/bleuSmoothing.h"

#include <cmath>

namespace quorvan {

namespace {

// What the peers take for log 0, so that an order without precision drives the score to 0
// without making it undefined.
constexpr double LOG_ZERO = -9999999999.0;

double logOf(double precision) { return precision == 0 ? LOG_ZERO : std::log(precision); }

}  // namespace

std::optional<BleuSmoothing::Method> BleuSmoothing::methodNamed(std::string_view name) {
  if (name == "none") return Method::NONE;
  if (name == "floor") return Method::FLOOR;
  if (name == "add-k") return Method::ADD_K;
  if (name == "exp") return Method::EXP;
  return std::nullopt;
}

std::string_view BleuSmoothing::nameOf(Method method) {
  switch (method) {
    case Method::NONE: return "none";
    case Method::FLOOR: return "floor";
    case Method::ADD_K: return "add-k";
    case Method::EXP: return "exp";
  }
  return "none";
}

double BleuSmoothing::defaultValue(Method method) {
  switch (method) {
    case Method::FLOOR: return 0.1;
    case Method::ADD_K: return 1;
    default: return 0;
  }
}

double BleuSmoothing::score(const double* matches, const double* totals, int maxOrder,
                            double candLength, double refLength, double scale) const {
  bool anyMatch = false;
  for (int n = 1; n <= maxOrder; ++n) anyMatch = anyMatch || matches[n - 1] > 0;
  if (!anyMatch) return 0;
  double brevityPenalty = 1;
  if (candLength < refLength) {
    brevityPenalty = candLength == 0 ? 0 : std::exp(1 - refLength / candLength);
  }

  int order = maxOrder;
  double logSum = 0;
  double expDivisor = 1;
  for (int n = 1; n <= maxOrder; ++n) {
    double found = matches[n - 1];
    double total = totals[n - 1];
    if (method == Method::ADD_K && n > 1) {
      found += value;
      total += value;
    }
    if (total == 0) {
      // This order and the ones after it have precision 0, which only effective order leaves
      // out of the mean.
      if (!effectiveOrder) return 0;
      break;
    }
    if (effectiveOrder) order = n;
    double precision = 0;
    if (found > 0) {
      precision = found / total;
    } else if (method == Method::EXP) {
      expDivisor *= 2;
      precision = 1 / (expDivisor * total);
    } else if (method == Method::FLOOR) {
      precision = value / total;
    }
    logSum += logOf(precision);
  }
  // The scale first: 100 * penalty rounds as the analyses' sentence BLEU always has.
  return scale * brevityPenalty * std::exp(logSum / order);
}

}  // namespace quorvan
