#include "metrics/gtm.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "util/support.h"

namespace quorvan {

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

// The first place of needle in haystack (Knuth, Morris and Pratt), or -1.
int firstOccurrence(std::span<const SimpleWord> needle, std::span<const SimpleWord> haystack,
                    std::vector<int>& borders) {
  const int n = static_cast<int>(needle.size());
  borders.assign(static_cast<size_t>(n) + 1, 0);
  borders[0] = -1;
  for (int i = 1, k = -1; i <= n; ++i) {
    while (k >= 0 && needle[k] != needle[i - 1]) k = borders[k];
    borders[i] = ++k;
  }
  for (int pos = 0, k = 0; pos < static_cast<int>(haystack.size()); ++pos) {
    while (k >= 0 && needle[k] != haystack[pos]) k = borders[k];
    if (++k == n) return pos - n + 1;
  }
  return -1;
}

}  // namespace

GTM::GTM(const char* exponentText) : exponent(leadingDecimal(exponentText)) {
  name = U"GTM";
  if (exponent != 1.0) name += U"_e=" + adjustType(exponentText);
  if (exponent == 0) exponent = 1.0;
  // Below 1 a run would weigh less than its words taken one by one, and the matching
  // size could exceed the words matched.
  if (!std::isfinite(exponent) || exponent < 1) throw BAD_PARAM;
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
  const int candSize = static_cast<int>(segment.cand->words.size());
  const double minimum = avgRefSize <= candSize ? avgRefSize : candSize;
  stats[matchSizeAt()] = matcher.matchingSize(segment.cand->words, ref, minimum, exponent);
  stats[candLengthAt()] = candSize;
  stats[refLengthAt()] = avgRefSize;
}

void UsedPositions::reset(int size) { bits.assign(static_cast<size_t>(size) / 64 + 2, 0); }

void UsedPositions::mark(int from, int count) {
  for (int pos = from; pos < from + count; ++pos) bits[pos >> 6] |= uint64_t{1} << (pos & 63);
}

uint64_t UsedPositions::window(int pos) const {
  const size_t word = static_cast<size_t>(pos) >> 6;
  const int shift = pos & 63;
  uint64_t flags = bits[word] >> shift;
  if (shift != 0) flags |= bits[word + 1] << (64 - shift);
  return flags;
}

double GTMMatcher::matchingSize(std::span<const SimpleWord> candWords,
                                std::span<const SimpleWord> refWords, double maxHits,
                                double exponent) {
  sizeX = static_cast<int>(refWords.size());
  sizeY = static_cast<int>(candWords.size());
  this->maxHits = maxHits;
  this->exponent = exponent;
  total = 0;
  usedCells = 0;
  taken.clear();
  xused.reset(sizeX);
  yused.reset(sizeY);
  if (!finished() && !takeCoveringRun(candWords, refWords)) {
    findChains(candWords, refWords);
    takeLongRuns();
    if (!finished()) takeSingleHits(candWords);
  }
  if (std::isfinite(total)) return std::pow(total, 1 / exponent);
  // L^e overflowed: the same sum scaled by the first (longest) run.
  const double longest = taken.front().length;
  double scaled = 0;
  for (const TakenRun& run : taken) scaled += std::pow(run.length / longest, exponent);
  return longest * std::pow(scaled, 1 / exponent);
}

// A run as long as a whole side is the longest there can be, and the first such in
// start-cell order is its first place; when it fits within maxHits the search would take
// it and stop. The sides: the candidate within the references, or the one reference
// (all but the last position, which matches no candidate word) within the candidate.
bool GTMMatcher::takeCoveringRun(std::span<const SimpleWord> candWords,
                                 std::span<const SimpleWord> refWords) {
  if (maxHits >= sizeY) {
    const int x = firstOccurrence(candWords, refWords, borders);
    if (x >= 0) {
      take(x, 0, sizeY, sizeY);
      return true;
    }
  }
  const int refRun = sizeX - 1;
  if (refRun < 1 || maxHits < refRun || refRun > sizeY ||
      std::find(candWords.begin(), candWords.end(), refWords.back()) != candWords.end()) {
    return false;
  }
  const int y = firstOccurrence(refWords.first(static_cast<size_t>(refRun)), candWords, borders);
  if (y < 0) return false;
  take(0, y, refRun, refRun);
  return true;
}

// Every maximal diagonal chain of two hits or more, by length and within a length in
// start-cell order; single hits are found again by takeSingleHits.
void GTMMatcher::findChains(std::span<const SimpleWord> candWords,
                            std::span<const SimpleWord> refWords) {
  const std::less<SimpleWord> before;
  refByWord.clear();
  for (int x = 0; x < sizeX; ++x) refByWord.emplace_back(refWords[x], x);
  std::sort(refByWord.begin(), refByWord.end(), [&](const auto& a, const auto& b) {
    return before(a.first, b.first) || (a.first == b.first && a.second < b.second);
  });
  for (int length = 2; length <= longestChain; ++length) chainsByLength[length].clear();
  longestChain = 0;
  for (int y = 0; y < sizeY; ++y) {
    const SimpleWord word = candWords[y];
    auto it =
        std::lower_bound(refByWord.begin(), refByWord.end(), word,
                         [&](const auto& entry, SimpleWord w) { return before(entry.first, w); });
    for (; it != refByWord.end() && it->first == word; ++it) {
      const int x = it->second;
      if (x > 0 && y > 0 && refWords[x - 1] == candWords[y - 1]) continue;  // not a chain start
      int length = 1;
      while (x + length < sizeX && y + length < sizeY &&
             refWords[x + length] == candWords[y + length]) {
        ++length;
      }
      if (length < 2) continue;
      if (static_cast<int>(chainsByLength.size()) <= length) chainsByLength.resize(length + 1);
      chainsByLength[length].push_back({x, y});
      longestChain = std::max(longestChain, length);
    }
  }
  queue.clear();
  chainLevel = longestChain;
  chainIndex = 0;
}

bool GTMMatcher::Later::operator()(const Stretch& a, const Stretch& b) const {
  if (a.level != b.level) return a.level < b.level;
  return a.y != b.y ? a.y > b.y : a.x > b.x;
}

void GTMMatcher::push(const Stretch& stretch) {
  queue.push_back(stretch);
  std::push_heap(queue.begin(), queue.end(), Later());
}

// The next stretch to visit: the next chain, or what the queue holds from chains already
// visited, whichever comes first by (level, start cell); false below level 2.
bool GTMMatcher::nextStretch(Stretch& next) {
  while (chainLevel >= 2 && chainIndex == chainsByLength[chainLevel].size()) {
    --chainLevel;
    chainIndex = 0;
  }
  const bool fromQueue = !queue.empty() && queue.front().level >= 2;
  if (chainLevel >= 2) {
    const Chain chain = chainsByLength[chainLevel][chainIndex];
    const Stretch fromChain{chain.x, chain.y, chainLevel, chain.x + chainLevel, chainLevel};
    if (!fromQueue || Later()(queue.front(), fromChain)) {
      ++chainIndex;
      next = fromChain;
      return true;
    }
  }
  if (!fromQueue) return false;
  std::pop_heap(queue.begin(), queue.end(), Later());
  next = queue.back();
  queue.pop_back();
  return true;
}

// Levels from the longest chain down to 2. A free stretch holds no free run longer than
// its level, so at a level the runs to take are the free stretches' prefixes of that
// length, met in start-cell order.
void GTMMatcher::takeLongRuns() {
  Stretch stretch;
  while (nextStretch(stretch)) {
    if (maxHits < stretch.level) {
      push(stretch);
      if (searchCutRun(stretch.level, false, 0, 0)) return;
      continue;
    }
    visitStretch(stretch);
    if (finished()) return;
  }
}

// Takes the stretch's prefix of its level's length if it is free; otherwise puts back
// its free prefix (at the shorter level) and what follows the used positions.
void GTMMatcher::visitStretch(const Stretch& s) {
  const int level = s.level;
  const int freeCells = firstBlocked(s.x, s.y, 0, std::min(s.length, level));
  if (freeCells == level) {
    take(s.x, s.y, level, level);
    const int rest = s.length - level;
    if (rest > 0) push({s.x + level, s.y + level, rest, s.end, std::min(rest, level)});
    if (!finished() && maxHits < level) searchCutRun(level, true, s.x, s.y);
    return;
  }
  if (freeCells > 0) push({s.x, s.y, freeCells, s.end, freeCells});
  const int next = firstFree(s.x, s.y, freeCells, s.length);
  if (next < s.length) {
    const int rest = s.length - next;
    push({s.x + next, s.y + next, rest, s.end, std::min(rest, level)});
  }
}

// With fewer words left to match than the level, the next run taken is cut to what is
// left, and only that many of its positions need be free; the run itself may reach into
// used positions. It is the first such run in visiting order: at this level after the
// last run taken (if it was at this level), else at the highest lower level. Without one,
// the levels above what is left are empty and the visit goes on below them.
bool GTMMatcher::searchCutRun(int level, bool afterTaken, int afterX, int afterY) {
  const int cells = static_cast<int>(std::ceil(maxHits));
  bool found = false;
  int bestLevel = 0, bestX = 0, bestY = 0;
  auto consider = [&](int runLevel, int x, int y) {
    if (found && (runLevel < bestLevel ||
                  (runLevel == bestLevel && (y > bestY || (y == bestY && x > bestX))))) {
      return;
    }
    found = true;
    bestLevel = runLevel;
    bestX = x;
    bestY = y;
  };
  auto search = [&](const Stretch& s) {
    for (int k = firstFree(s.x, s.y, 0, s.length); k < s.length;) {
      const int end = firstBlocked(s.x, s.y, k, s.length);
      const int x = s.x + k, y = s.y + k;
      const int freeCells = end - k;
      const int reach = s.end - x;  // the longest run from (x, y)
      if (freeCells >= cells) {
        if (reach >= level) {
          int j = 0;
          if (afterTaken) {
            j = std::max(0, afterY - y);
            if (y + j == afterY && x + j <= afterX) ++j;
          }
          if (j <= std::min(freeCells - cells, reach - level)) consider(level, x + j, y + j);
        }
        const int lower = std::min(reach, level - 1);
        if (lower >= 2 && lower > maxHits) consider(lower, x, y);
      }
      k = firstFree(s.x, s.y, end, s.length);
    }
  };
  for (const Stretch& s : queue) search(s);
  forEachChainLeft([&](const Stretch& s) { search(s); });
  if (found) {
    take(bestX, bestY, cells, maxHits);
    return true;
  }
  const int below = static_cast<int>(std::floor(maxHits));
  for (Stretch& s : queue) s.level = std::min(s.level, below);
  forEachChainLeft([&](Stretch s) {
    if (s.level <= below) return;
    s.level = below;
    queue.push_back(s);
  });
  std::make_heap(queue.begin(), queue.end(), Later());
  if (chainLevel > below) {
    chainLevel = below;
    chainIndex = 0;
  }
  return false;
}

// Every chain not visited yet, as a stretch.
template <class Visit>
void GTMMatcher::forEachChainLeft(Visit visit) const {
  for (int level = chainLevel; level >= 2; --level) {
    const std::vector<Chain>& chains = chainsByLength[level];
    for (size_t i = level == chainLevel ? chainIndex : 0; i < chains.size(); ++i) {
      visit(Stretch{chains[i].x, chains[i].y, level, chains[i].x + level, level});
    }
  }
}

// Level 1: every hit in start-cell order, taken when both its positions are free.
void GTMMatcher::takeSingleHits(std::span<const SimpleWord> candWords) {
  const std::less<SimpleWord> before;
  for (int y = 0; y < sizeY && !finished(); ++y) {
    if (yused.test(y)) continue;
    const SimpleWord word = candWords[y];
    auto it =
        std::lower_bound(refByWord.begin(), refByWord.end(), word,
                         [&](const auto& entry, SimpleWord w) { return before(entry.first, w); });
    for (; it != refByWord.end() && it->first == word; ++it) {
      if (xused.test(it->second)) continue;
      take(it->second, y, 1, std::min(1.0, maxHits));
      break;
    }
  }
}

void GTMMatcher::take(int x, int y, int cells, double length) {
  xused.mark(x, cells);
  yused.mark(y, cells);
  usedCells += cells;
  maxHits -= length;
  total += std::pow(length, exponent);
  taken.push_back({x, y, length});
}

// The first of the positions [from, limit) along the diagonal from (x, y) that is used
// on either side; limit when there is none.
int GTMMatcher::firstBlocked(int x, int y, int from, int limit) const {
  for (int k = from; k < limit; k += 64) {
    uint64_t blocked = xused.window(x + k) | yused.window(y + k);
    if (limit - k < 64) blocked &= (uint64_t{1} << (limit - k)) - 1;
    if (blocked != 0) return k + std::countr_zero(blocked);
  }
  return limit;
}

int GTMMatcher::firstFree(int x, int y, int from, int limit) const {
  for (int k = from; k < limit; k += 64) {
    uint64_t clear = ~(xused.window(x + k) | yused.window(y + k));
    if (limit - k < 64) clear &= (uint64_t{1} << (limit - k)) - 1;
    if (clear != 0) return k + std::countr_zero(clear);
  }
  return limit;
}

double GTM::score(const double* sums) const {
  const double segScore = sums[matchSizeAt()];
  const double candSize = sums[candLengthAt()];
  const double refMean = sums[refLengthAt()];
  if (segScore == 0 || candSize == 0 || refMean == 0) return 0;
  const double prec = segScore / candSize;
  const double rec = segScore / refMean;
  return 2 * prec * rec / (prec + rec);
}

Details GTM::details(const double* sums) const {
  return {{"match_size", sums[matchSizeAt()]},
          {"candidate_length", sums[candLengthAt()]},
          {"reference_length", sums[refLengthAt()]},
          {"precision", ratioOrZero(sums[matchSizeAt()], sums[candLengthAt()])},
          {"recall", ratioOrZero(sums[matchSizeAt()], sums[refLengthAt()])}};
}

std::string GTM::signatureField() const { return "gtm:" + shortestNumber(exponent); }

}  // namespace quorvan
