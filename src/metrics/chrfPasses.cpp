#include "metrics/chrfPasses.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "metrics/chrfCodePoints.h"

namespace quorvan {

namespace {

// Longer n-grams are owned by the hash of their first OWNING_UNITS units; fewer would leave a
// pass with all the n-grams of a frequent letter.
constexpr int OWNING_UNITS = 3;

uint64_t mixed(uint64_t h) {
  h ^= h >> 31;
  h *= 0x7FB5D329728EA185ull;
  return h ^ (h >> 27);
}

// Characters: the units are the code points themselves.
class CharUnits {
 public:
  using Unit = uint32_t;
  // Few distinct characters bound the n-grams of low orders.
  static constexpr bool BOUND_BY_DISTINCT = true;
  CharUnits(std::string_view text, bool keepWhiteSpace) : chars(text, keepWhiteSpace) {}
  bool next(Unit& c) { return chars.next(c); }
  static uint64_t hashOf(Unit c) { return c; }
  static uint32_t numberOf(Unit c, NgramNumbers& /*wordPaths*/) { return c; }
  static uint32_t findOf(Unit c, const NgramNumbers& /*wordPaths*/) { return c; }

 private:
  ChrFCodePoints chars;
};

// Words: a unit's number is the path of its code points in the pass's word table.
class WordUnits {
 public:
  using Unit = ChrFPasses::Word;
  static constexpr bool BOUND_BY_DISTINCT = false;
  WordUnits(std::string_view text, bool /*keepWhiteSpace*/) : chars(text, true) {}

  bool next(Unit& word) {
    if (pending.empty()) {
      uint32_t c;
      const char* start;
      do {
        start = chars.position();
        if (!chars.next(c)) return false;
      } while (unicode::isWhiteSpace(c));
      const char* stop = chars.position();
      while (chars.next(c) && !unicode::isWhiteSpace(c)) stop = chars.position();
      std::string_view piece(start, static_cast<size_t>(stop - start));
      // One ASCII byte is one code point, so a piece of two bytes or more ending (or beginning)
      // with one is a word of two code points or more.
      if (piece.size() > 1 && isAsciiPunctuation(static_cast<unsigned char>(piece.back()))) {
        pending = piece.substr(piece.size() - 1);
        piece.remove_suffix(1);
      } else if (piece.size() > 1 &&
                 isAsciiPunctuation(static_cast<unsigned char>(piece.front()))) {
        pending = piece.substr(1);
        piece = piece.substr(0, 1);
      }
      word = {hashOf(piece), piece};
      return true;
    }
    word = {hashOf(pending), pending};
    pending = {};
    return true;
  }
  static uint64_t hashOf(const Unit& word) { return word.hash; }
  static uint32_t numberOf(const Unit& word, NgramNumbers& wordPaths) {
    uint32_t path = NgramNumbers::ROOT;
    ChrFCodePoints chars(word.text, true);
    for (uint32_t c; chars.next(c);) path = wordPaths.number(path, c);
    return path;
  }
  static uint32_t findOf(const Unit& word, const NgramNumbers& wordPaths) {
    uint32_t path = NgramNumbers::ROOT;
    ChrFCodePoints chars(word.text, true);
    for (uint32_t c; path != NgramNumbers::ABSENT && chars.next(c);) path = wordPaths.find(path, c);
    return path;
  }

 private:
  static uint64_t hashOf(std::string_view bytes) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (const char b : bytes) h = (h ^ static_cast<unsigned char>(b)) * 0x100000001B3ull;
    return h;
  }

  ChrFCodePoints chars;
  std::string_view pending;  // the rest of a word that a punctuation mark was split from
};

// visit(window, available) at every place of the units: window holds the units from the place
// on, available of them (at most maxOrder). ring is the buffer, twice maxOrder long so that the
// window is always one run.
template <class Units, class Visit>
size_t forEachPlace(Units units, int maxOrder, std::vector<typename Units::Unit>& ring,
                    Visit visit) {
  const auto size = static_cast<size_t>(maxOrder);
  ring.assign(2 * size, typename Units::Unit{});
  size_t head = 0;
  size_t filled = 0;
  typename Units::Unit unit;
  while (filled < size && units.next(unit)) {
    ring[filled] = ring[filled + size] = unit;
    ++filled;
  }
  size_t places = 0;
  while (filled > 0) {
    visit(ring.data() + head, filled);
    ++places;
    // The unit that comes takes the place of the one that leaves.
    if (units.next(unit)) {
      ring[head] = ring[head + size] = unit;
    } else {
      --filled;
    }
    head = head + 1 == size ? 0 : head + 1;
  }
  return places;
}

// The orders of a place's n-grams whose hashes fall in a pass's range: owned[n - 1] for the
// first OWNING_UNITS, the last of them for longer ones; last is the longest order to walk to.
template <class Units>
struct Ownership {
  bool owned[OWNING_UNITS] = {};
  int last = 0;

  Ownership(const typename Units::Unit* window, size_t available, int maxOrder,
            const ChrFPasses::HashRange& range) {
    const int top = static_cast<int>(std::min<size_t>(available, static_cast<size_t>(maxOrder)));
    const int owning = std::min(top, OWNING_UNITS);
    uint64_t h = 0;
    for (int n = 1; n <= owning; ++n) {
      h = (h + Units::hashOf(window[n - 1]) + 1) * 0x9E3779B97F4A7C15ull;
      const uint64_t value = mixed(h);
      owned[n - 1] = value - range.first <= range.last - range.first;
      if (owned[n - 1]) last = n;
    }
    if (owning == OWNING_UNITS && owned[OWNING_UNITS - 1]) last = top;
  }
  bool owns(int n) const { return owned[std::min(n, OWNING_UNITS) - 1]; }
};

template <class Units>
std::vector<typename Units::Unit>& ringOf(std::vector<uint32_t>& chars,
                                          std::vector<ChrFPasses::Word>& words) {
  if constexpr (std::is_same_v<Units, CharUnits>) {
    return chars;
  } else {
    return words;
  }
}

}  // namespace

void ChrFPasses::countChars(const std::vector<std::string_view>& refs, std::string_view cand,
                            int order, bool keep, double* stats, size_t width) {
  maxOrder = order;
  keepWhiteSpace = keep;
  count<CharUnits>(refs, cand, stats, width);
}

void ChrFPasses::countWords(const std::vector<std::string_view>& refs, std::string_view cand,
                            int order, double* stats, size_t width) {
  maxOrder = order;
  count<WordUnits>(refs, cand, stats, width);
}

// The references' distinct n-grams at most, and for words the code points of their paths: each
// order has no more than its places, nor than the distinct units to the power of the order.
template <class Units>
size_t ChrFPasses::estimate(const std::vector<std::string_view>& refs,
                            std::vector<size_t>& refLengths) {
  numbers.clear();
  size_t pathUnits = 0;
  for (size_t r = 0; r < refs.size(); ++r) {
    refLengths[r] = 0;
    Units units(refs[r], keepWhiteSpace);
    for (typename Units::Unit unit; units.next(unit); ++refLengths[r]) {
      if constexpr (Units::BOUND_BY_DISTINCT) numbers.number(NgramNumbers::ROOT, unit);
    }
    if constexpr (!Units::BOUND_BY_DISTINCT) pathUnits += refs[r].size();
  }
  const size_t distinct = Units::BOUND_BY_DISTINCT ? numbers.size() : SIZE_MAX;
  size_t total = pathUnits;
  size_t power = 1;
  for (size_t n = 1; n <= static_cast<size_t>(maxOrder); ++n) {
    power = power > SIZE_MAX / std::max<size_t>(distinct, 1) ? SIZE_MAX : power * distinct;
    size_t places = 0;
    for (const size_t length : refLengths) places += length >= n ? length - n + 1 : 0;
    total += std::min(places, power);
  }
  return total;
}

template <class Units>
void ChrFPasses::count(const std::vector<std::string_view>& refs, std::string_view cand,
                       double* stats, size_t width) {
  references = refs.size();
  std::vector<size_t> refLengths(references);
  // The passes own consecutive ranges of the hash values. The first range is as wide as the
  // bound on the numbers allows; each next one as wide as the numbers that the range before gave
  // suggest, but never narrower than the first nor more than four times the one before.
  const double narrowest = std::min(
      1.0, static_cast<double>(numbersPerPass) /
               static_cast<double>(std::max<size_t>(estimate<Units>(refs, refLengths), 1)));
  double share = narrowest;  // of all hash values
  matches.assign(static_cast<size_t>(maxOrder) * references, 0);
  size_t candLength = 0;
  for (HashRange range{0, 0};; range.first = range.last + 1) {
    const double width = share * 0x1p64;
    range.last = width >= static_cast<double>(UINT64_MAX - range.first)
                     ? UINT64_MAX
                     : range.first + std::max<uint64_t>(static_cast<uint64_t>(width), 1) - 1;
    numbers.clear();
    wordPaths.clear();
    refCounts.clear();
    for (size_t r = 0; r < references; ++r) countReference<Units>(refs[r], r, range);
    used.assign(numbers.size(), 0);
    candLength = matchCandidate<Units>(cand, range);
    if (range.last == UINT64_MAX) break;
    // The words' paths count as well: a pass's words are those of the n-grams it owns.
    const size_t held = size_t{numbers.size()} + wordPaths.size();
    const double wanted = static_cast<double>(numbersPerPass) /
                          static_cast<double>(std::max<size_t>(held, 1)) * share;
    share = std::clamp(wanted, narrowest, std::min(1.0, 4 * share));
  }
  for (size_t r = 0; r < references; ++r) {
    for (int n = 1; n <= maxOrder; ++n) {
      double* counts = stats + r * width + 3 * static_cast<size_t>(n - 1);
      const auto length = static_cast<size_t>(n);
      if (refLengths[r] < length) {
        // A reference without n-grams of this order: the order counts nothing.
        std::fill_n(counts, 3, 0.0);
        continue;
      }
      counts[0] = static_cast<double>(candLength >= length ? candLength - length + 1 : 0);
      counts[1] = static_cast<double>(refLengths[r] - length + 1);
      counts[2] = static_cast<double>(matches[(length - 1) * references + r]);
    }
  }
}

template <class Units>
size_t ChrFPasses::countReference(std::string_view text, size_t r, const HashRange& range) {
  return forEachPlace(Units(text, keepWhiteSpace), maxOrder, ringOf<Units>(charRing, wordRing),
                      [&](const typename Units::Unit* window, size_t available) {
                        const Ownership<Units> ownership(window, available, maxOrder, range);
                        uint32_t prefix = NgramNumbers::ROOT;
                        for (int n = 1; n <= ownership.last; ++n) {
                          prefix =
                              numbers.number(prefix, Units::numberOf(window[n - 1], wordPaths));
                          if (refCounts.size() <= static_cast<size_t>(prefix) * references) {
                            refCounts.resize(refCounts.size() + references, 0);
                          }
                          if (ownership.owns(n)) ++refCounts[prefix * references + r];
                        }
                      });
}

template <class Units>
size_t ChrFPasses::matchCandidate(std::string_view text, const HashRange& range) {
  return forEachPlace(Units(text, keepWhiteSpace), maxOrder, ringOf<Units>(charRing, wordRing),
                      [&](const typename Units::Unit* window, size_t available) {
                        const Ownership<Units> ownership(window, available, maxOrder, range);
                        uint32_t prefix = NgramNumbers::ROOT;
                        for (int n = 1; n <= ownership.last; ++n) {
                          prefix = numbers.find(prefix, Units::findOf(window[n - 1], wordPaths));
                          if (prefix == NgramNumbers::ABSENT) return;
                          if (!ownership.owns(n)) continue;
                          const uint32_t seen = ++used[prefix];
                          const uint32_t* refCount = refCounts.data() + prefix * references;
                          uint64_t* orderMatches = matches.data() + (n - 1) * references;
                          for (size_t r = 0; r < references; ++r)
                            orderMatches[r] += seen <= refCount[r] ? 1 : 0;
                        }
                      });
}

size_t ChrFPasses::bytes() const {
  return numbers.bytes() + wordPaths.bytes() +
         (refCounts.capacity() + used.capacity() + charRing.capacity()) * sizeof(uint32_t) +
         wordRing.capacity() * sizeof(Word) + matches.capacity() * sizeof(uint64_t);
}

}  // namespace quorvan
