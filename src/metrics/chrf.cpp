#include "metrics/chrf.h"

#include "metrics/chrfSmoothing.h"

#include <algorithm>
#include <bit>
#include <string_view>

#include "util/support.h"
#include "util/unicodeText.h"

namespace quorvan {

void NgramNumbers::clear(size_t expected) {
  count = 0;
  if (++generation == 0) {
    // Once in 2^32 segments: make every slot free for the new generation.
    for (Slot& slot : slots) slot.generation = 0;
    generation = 1;
  }
  size_t wanted = 256;
  while (wanted < 2 * expected) wanted *= 2;
  resize(wanted);
}

void NgramNumbers::resize(size_t wanted) {
  if (slots.size() < wanted) slots.resize(wanted, Slot{0, 0, 0});
  active = wanted;
  shift = 64 - std::countr_zero(wanted);
}

uint32_t NgramNumbers::number(uint32_t prefix, uint32_t unit) {
  const uint64_t key = keyOf(prefix, unit);
  const size_t mask = active - 1;
  for (size_t i = slotOf(key);; i = (i + 1) & mask) {
    Slot& slot = slots[i];
    if (slot.generation != generation) {
      slot = Slot{key, count, generation};
      const uint32_t assigned = count++;
      if (2 * static_cast<size_t>(count) > active) rehash();
      return assigned;
    }
    if (slot.key == key) return slot.value;
  }
}

// Twice the active slots, the entries moved to their new places under a new generation.
void NgramNumbers::rehash() {
  std::vector<Slot> entries;
  entries.reserve(count);
  for (size_t i = 0; i < active; ++i) {
    if (slots[i].generation == generation) entries.push_back(slots[i]);
  }
  const uint32_t kept = count;
  clear(active);
  count = kept;
  const size_t mask = active - 1;
  for (Slot entry : entries) {
    size_t i = slotOf(entry.key);
    while (slots[i].generation == generation) i = (i + 1) & mask;
    entry.generation = generation;
    slots[i] = entry;
  }
}

namespace {

// A whole number from 0 to ChrF::MAX_ORDER, or -1.
int orderOf(std::string_view text) {
  const int value = parseIndex(text);
  return text.empty() || value > ChrF::MAX_ORDER ? -1 : value;
}

bool isAsciiPunctuation(char_T c) {
  return (c >= U'!' && c <= U'/') || (c >= U':' && c <= U'@') || (c >= U'[' && c <= U'`') ||
         (c >= U'{' && c <= U'~');
}

string_T nameOf(int charOrder, int wordOrder, int beta) {
  string_T name = U"chrF" + adjustType(std::to_string(beta));
  if (wordOrder == 2) {
    name += U"++";
  } else if (wordOrder > 0) {
    name += U"+" + adjustType(std::to_string(wordOrder));
  }
  if (charOrder != 6) name += U"_c" + adjustType(std::to_string(charOrder));
  return name;
}

}  // namespace

ChrF::ChrF(const char* settingsText) {
  int* const fields[] = {&charOrder, &wordOrder, &beta};
  std::string_view text = settingsText;
  for (size_t k = 0; !text.empty(); ++k) {
    const size_t comma = text.find(',');
    const int value = k < 3 ? orderOf(text.substr(0, comma)) : -1;
    if (value < 0 || (comma != std::string_view::npos && comma + 1 == text.size())) {
      throw BAD_PARAM;
    }
    *fields[k] = value;
    text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
  }
  if (orders() == 0) throw BAD_PARAM;
  name = nameOf(charOrder, wordOrder, beta);
}

std::unique_ptr<MetricScratch> ChrF::newScratch() const { return std::make_unique<ChrFScratch>(); }

void ChrF::charUnits(stringView_T text, std::vector<uint32_t>& units) const {
  units.clear();
  if (keepWhiteSpace) {
    // Only the end of a line loses its white space, as a reader that strips lines does.
    size_t end = text.size();
    while (end > 0 && unicode::isWhiteSpace(text[end - 1])) --end;
    units.assign(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end));
    return;
  }
  for (char_T c : text) {
    if (!unicode::isWhiteSpace(c)) units.push_back(c);
  }
}

void ChrF::wordUnits(stringView_T text, NgramNumbers& wordNumbers, bool insert,
                     std::vector<uint32_t>& units) const {
  units.clear();
  auto add = [&](stringView_T word) {
    uint32_t path = NgramNumbers::ROOT;
    for (char_T c : word) {
      path = insert ? wordNumbers.number(path, c) : wordNumbers.find(path, c);
    }
    units.push_back(path);
  };
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && unicode::isWhiteSpace(text[i])) ++i;
    const size_t start = i;
    while (i < text.size() && !unicode::isWhiteSpace(text[i])) ++i;
    if (i == start) break;
    const stringView_T word = text.substr(start, i - start);
    if (word.size() > 1 && isAsciiPunctuation(word.back())) {
      add(word.substr(0, word.size() - 1));
      add(word.substr(word.size() - 1));
    } else if (word.size() > 1 && isAsciiPunctuation(word.front())) {
      add(word.substr(0, 1));
      add(word.substr(1));
    } else {
      add(word);
    }
  }
}

void ChrF::numberReference(ChrFReferences& level, int maxOrder, ChrFScratch& work) const {
  const std::vector<uint32_t>& units = work.units;
  const size_t length = units.size();
  std::vector<uint32_t>& counts = level.counts.emplace_back();
  level.lengths.push_back(length);
  work.prefixes.assign(length, NgramNumbers::ROOT);
  for (int n = 1; n <= maxOrder && static_cast<size_t>(n) <= length; ++n) {
    for (size_t i = 0; i + n <= length; ++i) {
      const uint32_t id = level.numbers.number(work.prefixes[i], units[i + n - 1]);
      work.prefixes[i] = id;
      if (id >= counts.size()) counts.resize(id + 1, 0);
      ++counts[id];
    }
  }
}

void ChrF::numberReferences(const vectSb& refs, ChrFScratch& work) const {
  work.referenceTexts.clear();
  size_t textLength = 0;
  for (const SentenceBlock<SimpleWord>* ref : refs) {
    work.referenceTexts.push_back(ref->text);
    textLength += ref->text.size();
  }
  work.chars.numbers.clear(textLength * static_cast<size_t>(charOrder));
  work.chars.counts.clear();
  work.chars.lengths.clear();
  work.words.numbers.clear(textLength / 2 * static_cast<size_t>(wordOrder));
  work.words.counts.clear();
  work.words.lengths.clear();
  work.wordNumbers.clear(textLength);
  for (const SentenceBlock<SimpleWord>* ref : refs) {
    charUnits(ref->text, work.units);
    numberReference(work.chars, charOrder, work);
    if (wordOrder == 0) continue;
    wordUnits(ref->text, work.wordNumbers, true, work.units);
    numberReference(work.words, wordOrder, work);
  }
  // Every reference counts every number, so that a candidate may look any of them up.
  for (auto& counts : work.chars.counts) counts.resize(work.chars.numbers.size(), 0);
  for (auto& counts : work.words.counts) counts.resize(work.words.numbers.size(), 0);
}

void ChrF::compareCandidate(const ChrFReferences& level, int maxOrder, size_t offset,
                            ChrFScratch& work) const {
  const std::vector<uint32_t>& units = work.units;
  const size_t length = units.size();
  // The candidate's n-gram numbers, order after order; an n-gram that no reference has is ABSENT,
  // and so is every longer n-gram that begins with it.
  work.candNumbers.clear();
  work.prefixes.assign(length, NgramNumbers::ROOT);
  for (int n = 1; n <= maxOrder && static_cast<size_t>(n) <= length; ++n) {
    for (size_t i = 0; i + n <= length; ++i) {
      const uint32_t id = level.numbers.find(work.prefixes[i], units[i + n - 1]);
      work.prefixes[i] = id;
      work.candNumbers.push_back(id);
    }
  }
  work.used.resize(level.numbers.size(), 0);
  const size_t width = statisticsSize();
  for (size_t r = 0; r < level.counts.size(); ++r) {
    const std::vector<uint32_t>& refCounts = level.counts[r];
    double* stats = work.refStats.data() + r * width + offset;
    size_t start = 0;
    for (int n = 1; n <= maxOrder; ++n) {
      double* order = stats + 3 * (n - 1);
      const size_t candTotal = length >= static_cast<size_t>(n) ? length - n + 1 : 0;
      const size_t refLength = level.lengths[r];
      const size_t end = start + candTotal;
      if (refLength < static_cast<size_t>(n)) {
        // A reference without n-grams of this order: the order counts nothing.
        std::fill_n(order, 3, 0.0);
        start = end;
        continue;
      }
      uint32_t matches = 0;
      for (size_t k = start; k < end; ++k) {
        const uint32_t id = work.candNumbers[k];
        if (id != NgramNumbers::ABSENT && ++work.used[id] <= refCounts[id]) ++matches;
      }
      for (size_t k = start; k < end; ++k) {
        const uint32_t id = work.candNumbers[k];
        if (id != NgramNumbers::ABSENT) work.used[id] = 0;
      }
      order[0] = static_cast<double>(candTotal);
      order[1] = static_cast<double>(refLength - n + 1);
      order[2] = matches;
      start = end;
    }
  }
}

void ChrF::computeStatistics(const SegmentInput& segment, MetricScratch* scratch,
                             double* stats) const {
  auto& work = static_cast<ChrFScratch&>(*scratch);
  const vectSb& refs = *segment.refs;
  const size_t width = statisticsSize();
  std::fill_n(stats, width, 0.0);
  if (refs.empty()) return;
  const bool sameReferences =
      work.referenceTexts.size() == refs.size() &&
      std::equal(refs.begin(), refs.end(), work.referenceTexts.begin(),
                 [](const SentenceBlock<SimpleWord>* ref, stringView_T kept) {
                   return ref->text.data() == kept.data() && ref->text.size() == kept.size();
                 });
  if (!sameReferences) numberReferences(refs, work);

  work.refStats.assign(width * refs.size(), 0.0);
  charUnits(segment.cand->text, work.units);
  compareCandidate(work.chars, charOrder, 0, work);
  if (wordOrder > 0) {
    wordUnits(segment.cand->text, work.wordNumbers, false, work.units);
    compareCandidate(work.words, wordOrder, 3 * static_cast<size_t>(charOrder), work);
  }
  size_t best = 0;
  double bestScore = -1;
  for (size_t r = 0; r < refs.size(); ++r) {
    const double f = score(work.refStats.data() + r * width);
    if (f > bestScore) {
      bestScore = f;
      best = r;
    }
  }
  std::copy_n(work.refStats.data() + best * width, width, stats);
}

bool ChrF::averages(const double* sums, double& precision, double& recall) const {
  precision = 0;
  recall = 0;
  int effective = 0;
  for (int k = 0; k < orders(); ++k) {
    const double cand = sums[3 * k];
    const double ref = sums[3 * k + 1];
    const double matches = sums[3 * k + 2];
    if (cand > 0 && ref > 0) {
      precision += matches / cand;
      recall += matches / ref;
      ++effective;
    }
  }
  if (effective == 0) return false;
  precision /= effective;
  recall /= effective;
  return true;
}

double ChrF::score(const double* sums) const {
  if (epsSmoothing) return chrfEpsSmoothedScore(sums, orders(), beta);
  double precision;
  double recall;
  if (!averages(sums, precision, recall) || precision + recall == 0) return 0;
  const double factor = static_cast<double>(beta) * beta;
  return (1 + factor) * precision * recall / (factor * precision + recall);
}

Details ChrF::details(const double* sums) const {
  double precision;
  double recall;
  averages(sums, precision, recall);
  return {{"precision", precision}, {"recall", recall}};
}

std::string ChrF::signatureField() const {
  std::string field = "chrf:" + std::to_string(charOrder) + ',' + std::to_string(wordOrder) + ',' +
                      std::to_string(beta);
  if (keepWhiteSpace) field += ",whitespace";
  return epsSmoothing ? field + ",eps" : field;
}

}  // namespace quorvan
