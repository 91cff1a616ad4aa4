#include "metrics/metric.h"

#include <algorithm>
#include <string_view>

#include "util/support.h"

namespace quorvan {

namespace {

// Adds the orders of one item of an n-gram list: "n" or "a-b".
void addNgramItem(std::string_view item, std::vector<int>& orders) {
  size_t dash = item.find('-');
  int first = parseIndex(item.substr(0, dash));
  int last = dash == std::string_view::npos ? first : parseIndex(item.substr(dash + 1));
  if (first < 1 || last < first || last > NgramMetric::MAX_NGRAM_ORDER) throw BAD_PARAM;
  for (int n = first; n <= last; ++n) orders.push_back(n);
}

}  // namespace

NgramMetric::NgramMetric(const char* ngramsInput) {
  std::string_view text = ngramsInput;
  // A trailing comma ends the list; any other empty item is refused.
  while (!text.empty()) {
    size_t comma = text.find(',');
    addNgramItem(text.substr(0, comma), ngrams);
    text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
  }
  if (ngrams.empty()) throw BAD_PARAM;
  std::sort(ngrams.begin(), ngrams.end());
  ngrams.erase(std::unique(ngrams.begin(), ngrams.end()), ngrams.end());
  maxNgramLength = ngrams.back();
}

std::string NgramMetric::ngramListText() const {
  std::string text;
  for (size_t i = 0; i < ngrams.size();) {
    size_t last = i;
    while (last + 1 < ngrams.size() && ngrams[last + 1] == ngrams[last] + 1) ++last;
    if (!text.empty()) text += ',';
    text += std::to_string(ngrams[i]);
    if (last > i) text += '-' + std::to_string(ngrams[last]);
    i = last + 1;
  }
  return text;
}

}  // namespace quorvan
