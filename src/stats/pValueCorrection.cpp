/*
 * Translates between correction names and values, and adjusts one family's p-values without
 * changing their order or number.
 */
#include "stats/pValueCorrection.h"

#include <algorithm>
#include <numeric>

namespace quorvan {

std::optional<Correction> correctionNamed(std::string_view name) {
  if (name == "none") return Correction::NONE;
  if (name == "holm") return Correction::HOLM;
  if (name == "bonferroni") return Correction::BONFERRONI;
  return std::nullopt;
}

const char* correctionName(Correction correction) {
  switch (correction) {
    case Correction::HOLM: return "holm";
    case Correction::BONFERRONI: return "bonferroni";
    case Correction::NONE: break;
  }
  return "none";
}

std::vector<double> adjustPValues(const std::vector<double>& raw, Correction correction) {
  const double family = static_cast<double>(raw.size());
  std::vector<double> adjusted = raw;
  if (correction == Correction::BONFERRONI) {
    for (double& p : adjusted) p = std::min(1.0, p * family);
  } else if (correction == Correction::HOLM) {
    // Sorting indices leaves raw untouched, so each adjusted value can go back to its input
    // position.
    std::vector<size_t> order(raw.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return raw[a] < raw[b]; });
    double floor = 0;
    for (size_t k = 0; k < order.size(); ++k) {
      // For raw {0.01, 0.04, 0.03} the products in rising order are 0.03, 0.06 and 0.04; the
      // running maximum lifts the last to 0.06, which gives {0.03, 0.06, 0.06}.
      floor = std::max(floor, std::min(1.0, raw[order[k]] * (family - static_cast<double>(k))));
      adjusted[order[k]] = floor;
    }
  }
  return adjusted;
}

}  // namespace quorvan
