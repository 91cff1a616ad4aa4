/*
 * Scores a candidate's nodes against references by sorting nodes into items and dividing, per
 * item, the matched nodes by the size of the lemma union. computeStatistics asks getLECounts for
 * the best reference, which has computeSentenceLECounts count each one and compares them by score.
 * A derived class decides through getLEItem which item a node falls into and through
 * computeClippedSize how large the union is. LEItemTable does that classification from a fixed
 * list of texts. The working state lives in the caller's LEScratch, so its buffers are overwritten
 * by each sentence pair.
 */
#include "metrics/leMetric.h"

#include <algorithm>

#include "util/support.h"

namespace quorvan {

namespace {

struct SubTypeKeyword {
  const char* keyword;
  int number;
};

// The order here fixes the order of the tests and of the keywords in the signature, whatever their
// order in params.
constexpr SubTypeKeyword SUB_TYPE_KEYWORDS[] = {
    {"wordSempos", 1}, {"wordFunc", 2},   {"wordPar", 3},  {"wordForm", 4},
    {"sonsTlemma", 5}, {"sonsSempos", 6}, {"sonsFunc", 7}, {"sonsForm", 8}};

// Numbers 5 to 8 less this give the fields 0 to 3 of nodeField, so both orders must stay in step.
constexpr int FIRST_SONS_SUB_TYPE = 5;

SimpleWord nodeField(const LEMetricWord* node, int field) {
  switch (field) {
    case 0: return node->t_lemma;
    case 1: return node->sempos;
    case 2: return node->functor;
    case 3: return node->formeme;
    // Two null results would compare as equal; matchSonsSubtype refuses such a field before it
    // gets here.
    default: return nullptr;
  }
}

}  // namespace

LEMetric::LEMetric(const std::string& params, string_T baseName, int leType, int itemsCount)
    : LEType(leType), LEItemsCount(itemsCount) {
  for (const SubTypeKeyword& entry : SUB_TYPE_KEYWORDS) {
    // A keyword counts wherever it occurs in params. "sonsTlemma/wordFunc" gives the tests 2 and 5
    // and the keywords "wordFunc,sonsTlemma"; text that matches no keyword is passed over.
    if (params.find(entry.keyword) == std::string::npos) continue;
    LESubTypes.push_back(entry.number);
    if (!subTypeKeywords.empty()) subTypeKeywords += ',';
    subTypeKeywords += entry.keyword;
  }
  // This must precede the move of baseName below.
  kindField = toUtf8(toLower(baseName));
  name = std::move(baseName);
  if (!params.empty()) {
    name += U'_';
    name += adjustType(params);
  }
}

std::unique_ptr<MetricScratch> LEMetric::newScratch() const {
  return std::make_unique<LEScratch>();
}

void LEMetric::computeStatistics(const SegmentInput& segment, MetricScratch* scratch,
                                 double* stats) const {
  LEScratch& buffers = *static_cast<LEScratch*>(scratch);
  getLECounts(segment.nodeCand->words, *segment.nodeRefs, buffers, buffers.segmentCounts);
  // A segment without references leaves segmentCounts empty, and its statistics are then all 0.
  std::fill_n(stats, statisticsSize(), 0.0);
  const size_t items = std::min(buffers.segmentCounts.size(), static_cast<size_t>(LEItemsCount));
  for (size_t item = 0; item < items; ++item) {
    stats[2 * item] = buffers.segmentCounts[item].first;
    stats[2 * item + 1] = buffers.segmentCounts[item].second;
  }
}

// An item with an empty union adds 0 yet still counts in the divisor: ratios 2/4 and 1/1 and an
// empty third item give 1.5 / 3 = 0.5.
double LEMetric::score(const double* sums) const {
  double sum = 0;
  for (int item = 0; item < LEItemsCount; ++item) {
    const double unionSize = sums[2 * item + 1];
    if (unionSize != 0) sum += sums[2 * item] / unionSize;
  }
  return sum / LEItemsCount;
}

Details LEMetric::details(const double* sums) const {
  double matched = 0;
  double unionSize = 0;
  int itemsWithNodes = 0;
  for (int item = 0; item < LEItemsCount; ++item) {
    matched += sums[2 * item];
    unionSize += sums[2 * item + 1];
    if (sums[2 * item + 1] != 0) ++itemsWithNodes;
  }
  return {{"matched_nodes", matched},
          {"union_nodes", unionSize},
          {"items", LEItemsCount},
          {"items_with_nodes", itemsWithNodes}};
}

std::string LEMetric::signatureField() const {
  return kindField + ':' + (subTypeKeywords.empty() ? "none" : subTypeKeywords);
}

// overlapVect must not be scratch.refCounts, which is overwritten for each reference while
// overlapVect holds the best so far.
void LEMetric::getLECounts(LENodeView candWords, const vectSbLEMetric& refs, LEScratch& scratch,
                           LECounts& overlapVect) const {
  overlapVect.clear();
  double bestScore = 0;
  bool first = true;
  for (const SentenceBlock<LEMetricWord*>* ref : refs) {
    computeSentenceLECounts(scratch.refCounts, candWords, ref->words, scratch);
    double refScore = score(scratch.refCounts);
    // The flag lets the first reference in even with score 0, so that its union sizes are
    // recorded; comparing with bestScore alone would leave overlapVect empty.
    if (first || refScore > bestScore) {
      overlapVect = scratch.refCounts;
      bestScore = refScore;
      first = false;
    }
  }
}

void LEMetric::computeSentenceLECounts(LECounts& overlap, LENodeView candWords, LENodeView refWords,
                                       LEScratch& scratch) const {
  std::vector<int>& candItems = scratch.candItems;
  std::vector<int>& itemStart = scratch.itemStart;
  std::vector<int>& candByItem = scratch.candByItem;
  std::vector<char>& used = scratch.used;
  overlap.assign(LEItemsCount, {0, 0});
  const int candCount = static_cast<int>(candWords.size());
  candItems.resize(candCount);
  itemStart.assign(LEItemsCount + 1, 0);
  for (int k = 0; k < candCount; ++k) {
    candItems[k] = getLEItem(candWords[k], scratch);
    // Counts go one slot up, so that the running sum below turns itemStart[item] into the start of
    // the item's group. getLEItem must return 0 to LEItemsCount - 1. Candidate items 1, 0, 1 with
    // two items give 0, 1, 2 here and 0, 1, 3 after the sum.
    ++itemStart[candItems[k] + 1];
  }
  for (int item = 0; item < LEItemsCount; ++item) itemStart[item + 1] += itemStart[item];
  candByItem.resize(candCount);
  // A stable counting sort; afterwards itemStart[item] is the end of item's group.
  for (int k = 0; k < candCount; ++k) candByItem[itemStart[candItems[k]]++] = k;
  used.assign(candCount, 0);

  for (const LEMetricWord* r : refWords) {
    const int item = getLEItem(r, scratch);
    // The sort moved each start to its group's end, so a group begins where the previous item's
    // ends.
    const int begin = item == 0 ? 0 : itemStart[item - 1];
    for (int g = begin; g < itemStart[item]; ++g) {
      const int k = candByItem[g];
      const LEMetricWord* c = candWords[k];
      // Lemmas are compared as pointers, so equal texts match just when both nodes share one
      // string object.
      if (used[k] || c->t_lemma != r->t_lemma) continue;
      // Without sub-type tests this holds at once, and the equal lemma is enough.
      bool passes = std::all_of(LESubTypes.begin(), LESubTypes.end(),
                                [&](int subType) { return subTypeMatch(subType, r, c); });
      if (!passes) continue;
      ++overlap[item].first;
      // The first fitting candidate is taken for good. A later reference node cannot claim it,
      // even if it has no other partner.
      used[k] = 1;
      break;
    }
    // The union is found when the first reference node of the item turns up, with 0 meaning not
    // yet known. An item without reference nodes keeps the pair 0, 0.
    if (overlap[item].second == 0) {
      overlap[item].second =
          static_cast<int>(computeClippedSize(item, candWords, refWords, scratch));
    }
  }
}

bool LEMetric::subTypeMatch(int subType, const LEMetricWord* r, const LEMetricWord* c) const {
  switch (subType) {
    case 0: return r->t_lemma == c->t_lemma;
    case 1: return r->sempos == c->sempos;
    case 2: return r->functor == c->functor;
    case 3: return r->parent == c->parent;
    case 4: return r->formeme == c->formeme;
    case 5:
    case 6:
    case 7:
    case 8: return matchSonsSubtype(subType - FIRST_SONS_SUB_TYPE, r->sons, c->sons);
    default: return false;
  }
}

// Sons are compared pairwise in their order, so the same sons in another order do not match. Two
// nodes without sons match.
bool LEMetric::matchSonsSubtype(int field, LENodeView a, LENodeView b) {
  if (a.empty() && b.empty()) return true;
  if (a.size() != b.size() || field < 0 || field > 3) return false;
  for (size_t k = 0; k < a.size(); ++k) {
    if (nodeField(a[k], field) != nodeField(b[k], field)) return false;
  }
  return true;
}

// Each reference word cancels one equal candidate word, so what stays is the candidate's surplus.
// Candidate a, a, b and reference a, c leave a, b, and the size is 2 + 2 = 4.
unsigned LEMetric::computeClippedSizeSameType(std::vector<SimpleWord>& candWordsSameType,
                                              const std::vector<SimpleWord>& refWordsSameType) {
  for (SimpleWord word : refWordsSameType) {
    auto found = std::find(candWordsSameType.begin(), candWordsSameType.end(), word);
    if (found != candWordsSameType.end()) candWordsSameType.erase(found);
  }
  return static_cast<unsigned>(refWordsSameType.size() + candWordsSameType.size());
}

unsigned LEMetric::clippedSizeOfNodes(int LEItem, LENodeView candWords, LENodeView refWords,
                                      bool itemOnly, LEScratch& scratch) const {
  auto collect = [&](LENodeView nodes, std::vector<SimpleWord>& lemmas) {
    lemmas.clear();
    for (const LEMetricWord* node : nodes) {
      // With itemOnly off no node is classified, so no warning is added here.
      if (!itemOnly || getLEItem(node, scratch) == LEItem) lemmas.push_back(node->t_lemma);
    }
  };
  collect(candWords, scratch.candWordsSameType);
  collect(refWords, scratch.refWordsSameType);
  return computeClippedSizeSameType(scratch.candWordsSameType, scratch.refWordsSameType);
}

double LEMetric::score(const LECounts& overlap) const {
  if (overlap.empty()) return 0;
  double sum = 0;
  for (auto [matched, unionSize] : overlap) {
    if (unionSize != 0) sum += static_cast<double>(matched) / unionSize;
  }
  return sum / LEItemsCount;
}

// The map holds views of the listed texts and the warning is kept as a pointer, so both must
// outlive the table. A text listed twice keeps its first item, while the numbering still moves on.
LEItemTable::LEItemTable(std::span<const char32_t* const> values, const char* warning)
    : otherItem(static_cast<int>(values.size())), warning(warning) {
  int item = 0;
  for (const char32_t* value : values) items.emplace(value, item++);
}

int LEItemTable::lookup(SimpleWord value, LEScratch& scratch) const {
  const int item = remembered(value, scratch);
  // The test comes after the cache, so a remembered word is warned about again. A null value gives
  // the warning without a text.
  if (item == otherItem) {
    scratch.warnings += warning;
    if (value != nullptr) appendUtf8(scratch.warnings, *value);
    scratch.warnings += '\n';
  }
  return item;
}

int LEItemTable::remembered(SimpleWord value, LEScratch& scratch) const {
  constexpr size_t MAX_REMEMBERED = 96;
  // Items mean something for one table alone, so a scratch last used by another table starts
  // afresh.
  if (scratch.classifiedBy != this) {
    scratch.classified.clear();
    scratch.classifiedBy = this;
  }
  for (auto [word, item] : scratch.classified) {
    if (word == value) return item;
  }
  const int item = byText(value);
  // Once the list is full nothing is evicted; further words are looked up by text each time.
  if (scratch.classified.size() < MAX_REMEMBERED) scratch.classified.emplace_back(value, item);
  return item;
}

int LEItemTable::byText(SimpleWord value) const {
  if (value == nullptr) return otherItem;
  auto found = items.find(*value);
  return found == items.end() ? otherItem : found->second;
}

}  // namespace quorvan
