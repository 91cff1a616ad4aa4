#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace quorvan {

// How the p-values of one family of tests (the pairs of one metric under one test) are adjusted
// for testing many pairs at once.
enum class Correction { NONE, HOLM, BONFERRONI };

// "none", "holm" or "bonferroni"; nothing for another text.
std::optional<Correction> correctionNamed(std::string_view name);
const char* correctionName(Correction correction);

// The adjusted p-values, in the order given. Bonferroni multiplies by the family's size; Holm's
// step-down multiplies the k-th smallest by (size - k + 1) and keeps the sequence from falling.
// Both are capped at 1.
std::vector<double> adjustPValues(const std::vector<double>& raw, Correction correction);

}  // namespace quorvan
