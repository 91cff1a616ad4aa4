/*
 * Picks the name closest to a word by scoring each candidate with editDistance, and breaks ties by
 * the length of the shared prefix. A later name replaces the current best only when strictly
 * better, which keeps the earlier one on a full tie.
 */
#include "util/nameSuggestion.h"

#include <algorithm>
#include <vector>

namespace quorvan {

size_t editDistance(std::string_view a, std::string_view b) {
  // Three rows of the optimal-string-alignment table: the one before, the last and this.
  std::vector<size_t> before(b.size() + 1), last(b.size() + 1), row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) last[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t substitution = last[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, substitution});
      // Swapped neighbours cost one edit: "ab" to "ba" gives 1, not 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        row[j] = std::min(row[j], before[j - 2] + 1);
      }
    }
    // Rotates the rows: last becomes the finished row and row the oldest, free to overwrite.
    std::swap(before, last);
    std::swap(last, row);
  }
  return last[b.size()];
}

namespace {

size_t commonPrefix(std::string_view a, std::string_view b) {
  return static_cast<size_t>(
      std::mismatch(a.begin(), a.begin() + std::min(a.size(), b.size()), b.begin()).first -
      a.begin());
}

}  // namespace

std::string nearestName(std::string_view word, std::span<const std::string_view> names,
                        size_t maxEdits) {
  std::string_view nearest;
  size_t nearestEdits = maxEdits + 1;
  size_t nearestPrefix = 0;
  for (std::string_view name : names) {
    // A name of dashes alone has a body of 0 and is therefore always skipped.
    const size_t body = name.size() - std::min(name.find_first_not_of('-'), name.size());
    const size_t edits = editDistance(word, name);
    if (edits > maxEdits || edits >= body || edits > nearestEdits) continue;
    const size_t prefix = commonPrefix(word, name);
    if (edits < nearestEdits || prefix > nearestPrefix) {
      nearest = name;
      nearestEdits = edits;
      nearestPrefix = prefix;
    }
  }
  return std::string(nearest);
}

}  // namespace quorvan
