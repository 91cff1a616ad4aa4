#pragma once

#include <algorithm>
#include <span>
#include <vector>

namespace quorvan {

// The unit-cost Levenshtein distance of two sequences, in one row that is reused.
template <class T>
int levenshtein(std::span<const T> a, std::span<const T> b, std::vector<int>& row) {
  if (a.size() < b.size()) std::swap(a, b);
  const size_t width = b.size();
  row.resize(width + 1);
  for (size_t j = 0; j <= width; ++j) row[j] = static_cast<int>(j);
  for (size_t i = 0; i < a.size(); ++i) {
    int diagonal = row[0];
    row[0] = static_cast<int>(i + 1);
    const T unit = a[i];
    for (size_t j = 1; j <= width; ++j) {
      const int above = row[j];
      row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (unit == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[width];
}

}  // namespace quorvan
