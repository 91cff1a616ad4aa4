#include "gtm.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "../support.h"

namespace {

// The decimal number the text starts with, 0 without one; unlike strtod alone, hexadecimal,
// "inf" and "nan" are not numbers here.
double leadingDecimal(const char* text) {
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  const char* begin = p;
  if (*p == '+' || *p == '-') ++p;
  auto digits = [&p] {
    const char* from = p;
    while (*p >= '0' && *p <= '9') ++p;
    return p != from;
  };
  bool any = digits();
  if (*p == '.') {
    ++p;
    any = digits() || any;
  }
  if (!any) return 0;
  if (*p == 'e' || *p == 'E') {
    const char* mantissaEnd = p;
    ++p;
    if (*p == '+' || *p == '-') ++p;
    if (!digits()) p = mantissaEnd;
  }
  return std::strtod(std::string(begin, p).c_str(), nullptr);
}

}  // namespace

GTM::GTM(const char* exponentText) : exponent(leadingDecimal(exponentText)) {
  name = U"GTM";
  if (exponent != 1.0) name += U"_e=" + adjustType(exponentText);
  if (exponent == 0) exponent = 1.0;
}

std::unique_ptr<MetricScratch> GTM::newScratch() const { return std::make_unique<GTMMatcher>(); }

void GTM::computeStatistics(const SegmentInput& segment, MetricScratch* scratch,
                            double* stats) const {
  GTMMatcher& matcher = *static_cast<GTMMatcher*>(scratch);
  std::vector<SimpleWord>& ref = matcher.ref;
  ref.clear();
  size_t refWords = 0;
  for (const auto* reference : *segment.refs) {
    ref.insert(ref.end(), reference->words.begin(), reference->words.end());
    ref.push_back(delimiter);
    refWords += reference->words.size();
  }
  const double avgRefSize = static_cast<double>(refWords) / static_cast<int>(segment.refs->size());
  matcher.initHitRuns(segment.cand->words, ref);
  const int candSize = static_cast<int>(segment.cand->words.size());
  const double minimum = avgRefSize <= candSize ? avgRefSize : candSize;
  stats[0] = std::pow(matcher.score(minimum, exponent), 1 / exponent);
  stats[1] = candSize;
  stats[2] = avgRefSize;
}

void GTMMatcher::initHitRuns(const std::vector<SimpleWord>& candWords,
                      const std::vector<SimpleWord>& refWords) {
  sizeX = static_cast<int>(refWords.size());
  sizeY = static_cast<int>(candWords.size());
  hits.clear();
  runs.clear();
  hitCells.assign(static_cast<size_t>(sizeX) * sizeY, 0);
  for (int y = 0; y < sizeY; ++y) {
    for (int x = 0; x < sizeX; ++x) {
      if (refWords[x] != candWords[y]) continue;
      const int h = p2i(x, y);
      hits.push_back(h);
      hitCells[h] = 1;
    }
  }
  createRuns();
}

// Every diagonal chain of hits from every start, in every length; visited longest first,
// so that an exponent above 1 prefers long runs.
void GTMMatcher::createRuns() {
  for (int h : hits) {
    const int length = runLength(h, rightMost(h));
    for (int l = 1; l <= length; ++l) runs.emplace_back(h, l);
  }
  std::sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });
}

double GTMMatcher::score(double maxHits, double exponent) {
  xused.assign(sizeX, 0);
  yused.assign(sizeY, 0);
  double total = 0;
  for (const auto& [h, l] : runs) {
    if (maxHits <= 0) break;
    const double len = std::min(static_cast<double>(l), maxHits);
    const auto [x, y] = i2p(h);
    bool free = true;
    for (int i = 0; i < len && free; ++i) free = !xused[x + i] && !yused[y + i];
    if (!free) continue;
    for (int i = 0; i < len; ++i) {
      xused[x + i] = 1;
      yused[y + i] = 1;
    }
    maxHits -= len;
    total += std::pow(len, exponent);
  }
  return total;
}

int GTMMatcher::p2i(int x, int y) const {
  if (x < 0 || y < 0 || x >= sizeX || y >= sizeY) {
    throw std::out_of_range("GTM.p2i: indexOutOfBounds");
  }
  return x + y * sizeX;
}

std::pair<int, int> GTMMatcher::i2p(int h) const {
  if (h < 0) throw std::out_of_range("GTM.i2p: indexOutOfBounds");
  return {h % sizeX, h / sizeX};
}

bool GTMMatcher::canr(int h) const {
  const auto [x, y] = i2p(h);
  return x < sizeX - 1 && y < sizeY - 1;
}

int GTMMatcher::hitr(int h) const {
  if (!isHit(h) || !canr(h)) throw std::out_of_range("GTM.hitr: no right-down neighbour");
  return h + sizeX + 1;
}

int GTMMatcher::rightMost(int h) const {
  if (!isHit(h)) throw std::out_of_range("GTM.rightMost: not a hit");
  while (canr(h) && isHit(h + sizeX + 1)) h = hitr(h);
  return h;
}

int GTMMatcher::runLength(int h1, int h2) const {
  if (!isHit(h1) || !isHit(h2)) throw std::out_of_range("GTM.runLength: indexOutOfBounds");
  if ((h2 - h1) % (sizeX + 1) != 0) {
    throw std::out_of_range("GTM.runLength: hits don't lie on a diagonal");
  }
  return (h2 - h1) / (sizeX + 1) + 1;
}

double GTM::score(const double* sums) const {
  const double segScore = sums[0];
  const double candSize = sums[1];
  const double refMean = sums[2];
  if (segScore == 0 || candSize == 0 || refMean == 0) return 0;
  const double prec = segScore / candSize;
  const double rec = segScore / refMean;
  return 2 * prec * rec / (prec + rec);
}

Details GTM::details(const double* sums) const {
  return {{"match_size", sums[0]},
          {"candidate_length", sums[1]},
          {"reference_length", sums[2]},
          {"precision", ratioOrZero(sums[0], sums[1])},
          {"recall", ratioOrZero(sums[0], sums[2])}};
}

std::string GTM::signatureField() const { return "gtm:" + shortestNumber(exponent); }
