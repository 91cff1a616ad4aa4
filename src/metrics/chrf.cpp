#include "metrics/chrf.h"

#include "metrics/chrfCodePoints.h"
#include "metrics/chrfSmoothing.h"

#include <algorithm>
#include <bit>
#include <string_view>

#include "util/support.h"
#include "util/unicodeText.h"

namespace quorvan {

void ChrFReferences::clear() {
  numbers.clear();
  lengths.clear();
}

size_t ChrFReferences::bytes() const {
  size_t total = numbers.bytes();
  for (const auto& perReference : counts) total += perReference.capacity() * sizeof(uint32_t);
  return total;
}

bool ChrFSegmentReferences::holds(const vectSb& refs) const {
  return texts.size() == refs.size() &&
         std::equal(refs.begin(), refs.end(), texts.begin(),
                    [](const SentenceBlock<SimpleWord>* ref, std::string_view kept) {
                      return ref->text.data() == kept.data() && ref->text.size() == kept.size();
                    });
}

namespace {

// A whole number from 0 to ChrF::MAX_ORDER, or -1.
int orderOf(std::string_view text) {
  const int value = parseIndex(text);
  return text.empty() || value > ChrF::MAX_ORDER ? -1 : value;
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

// A buffer beyond this is given back after its segment rather than kept for the next one.
constexpr size_t OUTSIZED_BYTES = size_t{4} << 20;

// A longer candidate is counted in passes: compared with one table, a candidate takes 16 bytes
// per character.
constexpr size_t PASS_CANDIDATE_BYTES = size_t{1} << 16;

// Gives back the memory of a buffer that one long segment made large.
template <class T>
void releaseOutsized(std::vector<T>& buffer) {
  if (buffer.capacity() * sizeof(T) > OUTSIZED_BYTES) std::vector<T>().swap(buffer);
}

// Kept texts are valid UTF-8.
stringView_T decoded(std::string_view text, ChrFScratch& work) {
  work.decoded.clear();
  decodeUtf8(text, work.decoded);
  return work.decoded;
}

// add(word) for every white-space separated word, with one trailing or else leading ASCII
// punctuation mark as a word of its own.
template <class Add>
void splitWords(stringView_T chars, Add add) {
  size_t i = 0;
  while (i < chars.size()) {
    while (i < chars.size() && unicode::isWhiteSpace(chars[i])) ++i;
    const size_t start = i;
    while (i < chars.size() && !unicode::isWhiteSpace(chars[i])) ++i;
    if (i == start) break;
    const stringView_T word = chars.substr(start, i - start);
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

void ChrF::charUnits(std::string_view text, ChrFScratch& work) const {
  std::vector<uint32_t>& units = work.units;
  units.resize(text.size());
  size_t count = 0;
  ChrFCodePoints chars(text, keepWhiteSpace);
  for (uint32_t c; chars.next(c);) units[count++] = c;
  units.resize(count);
}

void ChrF::wordUnits(stringView_T chars, NgramNumbers& wordNumbers, ChrFScratch& work) const {
  work.units.clear();
  splitWords(chars, [&](stringView_T word) {
    uint32_t path = NgramNumbers::ROOT;
    for (char_T c : word) path = wordNumbers.number(path, c);
    work.units.push_back(path);
  });
}

void ChrF::wordUnits(stringView_T chars, const NgramNumbers& wordNumbers, ChrFScratch& work) const {
  work.units.clear();
  splitWords(chars, [&](stringView_T word) {
    uint32_t path = NgramNumbers::ROOT;
    for (char_T c : word) path = wordNumbers.find(path, c);
    work.units.push_back(path);
  });
}

// The n-grams' numbers first, order after order in work.ids, then the counts, sized once.
void ChrF::numberReference(ChrFReferences& level, int maxOrder, ChrFScratch& work) const {
  const std::vector<uint32_t>& units = work.units;
  const size_t length = units.size();
  level.lengths.push_back(length);
  work.prefixes.assign(length, NgramNumbers::ROOT);
  work.ids.clear();
  for (int n = 1; n <= maxOrder && static_cast<size_t>(n) <= length; ++n) {
    for (size_t i = 0; i + n <= length; ++i) {
      const uint32_t id = level.numbers.number(work.prefixes[i], units[i + n - 1]);
      work.prefixes[i] = id;
      work.ids.push_back(id);
    }
  }
  if (level.counts.size() < level.lengths.size()) level.counts.emplace_back();
  std::vector<uint32_t>& counts = level.counts[level.lengths.size() - 1];
  counts.assign(level.numbers.size(), 0);
  for (uint32_t id : work.ids) ++counts[id];
}

void ChrF::numberReferences(const vectSb& refs, ChrFSegmentReferences& numbered,
                            ChrFScratch& work) const {
  numbered.texts.clear();
  numbered.chars.clear();
  numbered.words.clear();
  numbered.wordNumbers.clear();
  size_t textLength = 0;
  for (const SentenceBlock<SimpleWord>* ref : refs) textLength += ref->text.size();
  numbered.chars.numbers.reserve(textLength * static_cast<size_t>(charOrder));
  if (wordOrder > 0) {
    numbered.words.numbers.reserve(textLength / 4 * static_cast<size_t>(wordOrder));
    numbered.wordNumbers.reserve(textLength);
  }
  for (const SentenceBlock<SimpleWord>* ref : refs) {
    numbered.texts.push_back(ref->text);
    charUnits(ref->text, work);
    numberReference(numbered.chars, charOrder, work);
    if (wordOrder == 0) continue;
    wordUnits(decoded(ref->text, work), numbered.wordNumbers, work);
    numberReference(numbered.words, wordOrder, work);
  }
  // Every reference counts every number, so that a candidate may look any of them up.
  for (ChrFReferences* level : {&numbered.chars, &numbered.words}) {
    for (size_t r = 0; r < level->lengths.size(); ++r) {
      level->counts[r].resize(level->numbers.size(), 0);
    }
    for (uint32_t unit = 0; unit < ChrFReferences::SMALL_UNITS; ++unit) {
      level->smallUnigrams[unit] = level->numbers.find(NgramNumbers::ROOT, unit);
    }
  }
}

// Every system's candidate of a segment comes before the next segment's: the references
// numbered last serve them all.
const ChrFSegmentReferences& ChrF::referencesOf(const vectSb& refs, ChrFScratch& work) const {
  if (!work.references.holds(refs)) numberReferences(refs, work.references, work);
  return work.references;
}

namespace {

// The matches of the candidate's n-grams of one order (their numbers) with a reference's counts;
// used is 0 for every number before and after.
uint32_t matchesOf(const uint32_t* ids, size_t count, const std::vector<uint32_t>& refCounts,
                   std::vector<uint32_t>& used) {
  uint32_t matches = 0;
  for (size_t k = 0; k < count; ++k) matches += ++used[ids[k]] <= refCounts[ids[k]] ? 1 : 0;
  for (size_t k = 0; k < count; ++k) used[ids[k]] = 0;
  return matches;
}

}  // namespace

void ChrF::compareCandidate(const ChrFReferences& level, int maxOrder, size_t offset,
                            ChrFScratch& work) const {
  const std::vector<uint32_t>& units = work.units;
  const size_t length = units.size();
  // The candidate's n-gram numbers of one order at a time, in place of those of the order before,
  // ABSENT for an n-gram that no reference has. Every longer n-gram at that place is absent too,
  // and so is the one at the place before: an order looks up only the places still alive.
  std::vector<uint32_t>& ids = work.prefixes;
  std::vector<uint32_t>& alive = work.alive;
  std::vector<uint32_t>& found = work.ids;  // the numbers at the places alive
  ids.resize(length);
  alive.resize(length);
  found.resize(length);
  size_t aliveCount = 0;  // order 1 looks up every place
  work.used.resize(level.numbers.size(), 0);
  const size_t width = statisticsSize();
  for (int n = 1; n <= maxOrder; ++n) {
    const size_t candTotal = length >= static_cast<size_t>(n) ? length - n + 1 : 0;
    size_t kept = 0;
    if (n == 1) {
      for (uint32_t i = 0; i < length; ++i) {
        const uint32_t unit = units[i];
        const uint32_t id = unit < ChrFReferences::SMALL_UNITS
                                ? level.smallUnigrams[unit]
                                : level.numbers.find(NgramNumbers::ROOT, unit);
        ids[i] = id;
        alive[kept] = i;
        found[kept] = id;
        kept += id != NgramNumbers::ABSENT ? 1 : 0;
      }
    }
    for (size_t k = 0; n > 1 && k < aliveCount; ++k) {
      const uint32_t i = alive[k];
      // The n-gram's last n-1 units are a reference's (n-1)-gram when the place after is alive.
      const bool gone = i >= candTotal || ids[i + 1] == NgramNumbers::ABSENT;
      const uint32_t id = level.numbers.findUnless(gone, ids[i], gone ? 0 : units[i + n - 1]);
      ids[i] = id;
      alive[kept] = i;
      found[kept] = id;
      kept += id != NgramNumbers::ABSENT ? 1 : 0;
    }
    aliveCount = kept;
    for (size_t r = 0; r < level.lengths.size(); ++r) {
      double* order = work.refStats.data() + r * width + offset + 3 * (n - 1);
      const size_t refLength = level.lengths[r];
      if (refLength < static_cast<size_t>(n)) {
        // A reference without n-grams of this order: the order counts nothing.
        std::fill_n(order, 3, 0.0);
        continue;
      }
      order[0] = static_cast<double>(candTotal);
      order[1] = static_cast<double>(refLength - n + 1);
      order[2] = matchesOf(found.data(), kept, level.counts[r], work.used);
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
  // A long segment is counted in passes, which hold neither its n-grams at once nor its text as
  // code points.
  size_t refBytes = 0;
  for (const SentenceBlock<SimpleWord>* ref : refs) refBytes += ref->text.size();
  const bool inPasses = refBytes * static_cast<size_t>(orders()) > ChrFPasses::NUMBERS_PER_PASS ||
                        segment.cand->text.size() > PASS_CANDIDATE_BYTES;
  work.refStats.assign(width * refs.size(), 0.0);
  const size_t wordOffset = 3 * static_cast<size_t>(charOrder);
  if (inPasses) {
    work.refTexts.clear();
    for (const SentenceBlock<SimpleWord>* ref : refs) work.refTexts.push_back(ref->text);
    work.passes.countChars(work.refTexts, segment.cand->text, charOrder, keepWhiteSpace,
                           work.refStats.data(), width);
    if (wordOrder > 0) {
      work.passes.countWords(work.refTexts, segment.cand->text, wordOrder,
                             work.refStats.data() + wordOffset, width);
    }
  } else {
    const ChrFSegmentReferences& numbered = referencesOf(refs, work);
    charUnits(segment.cand->text, work);
    compareCandidate(numbered.chars, charOrder, 0, work);
    if (wordOrder > 0) {
      wordUnits(decoded(segment.cand->text, work), numbered.wordNumbers, work);
      compareCandidate(numbered.words, wordOrder, wordOffset, work);
    }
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
  if (work.references.bytes() > OUTSIZED_BYTES) work.references = ChrFSegmentReferences();
  if (work.passes.bytes() > OUTSIZED_BYTES) work.passes = ChrFPasses();
  releaseOutsized(work.units);
  releaseOutsized(work.prefixes);
  releaseOutsized(work.ids);
  releaseOutsized(work.used);
  releaseOutsized(work.alive);
  if (work.decoded.capacity() * sizeof(char_T) > OUTSIZED_BYTES) string_T().swap(work.decoded);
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
