#pragma once

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "metrics/metric.h"

namespace quorvan {

// Per entity item: (matched nodes, size of the t-lemma union).
using LECounts = std::vector<std::pair<int, int>>;
using LENodes = std::vector<LEMetricWord*>;
// The nodes of a sentence, or a node's sons.
using LENodeView = std::span<LEMetricWord* const>;

// The working buffers of one thread's sentence pairs.
struct LEScratch : MetricScratch {
  // Candidate nodes grouped by item, each group in sentence order, with used flags.
  std::vector<int> itemStart;
  std::vector<int> candByItem;
  std::vector<int> candItems;
  std::vector<char> used;
  LECounts refCounts;
  LECounts segmentCounts;
  std::vector<SimpleWord> candWordsSameType;
  std::vector<SimpleWord> refWordsSameType;
  // Values that classifiedBy has looked up, with their items.
  const class LEItemTable* classifiedBy = nullptr;
  std::vector<std::pair<SimpleWord, int>> classified;
};

// Overlap of tectogrammatical nodes, item by item, against the best reference.
//
// Statistics: per item, the matched nodes and the size of the t-lemma union.
class LEMetric : public Metric {
 public:
  unsigned translationKind() const override { return LEMETRIC_WORDS; }
  size_t statisticsSize() const override { return 2 * static_cast<size_t>(LEItemsCount); }
  std::unique_ptr<MetricScratch> newScratch() const override;
  void computeStatistics(const SegmentInput& segment, MetricScratch* scratch,
                         double* stats) const override;
  double score(const double* sums) const override;
  // The matched nodes and the union sizes summed over the items, the items, and the items
  // that any node fell into (the score is the mean ratio over all items).
  Details details(const double* sums) const override;
  // The kind and its sub-type tests, for example "sempos:wordFunc,sonsTlemma".
  std::string signatureField() const override;

  // The node's item; a warning for an unlisted value goes to scratch.warnings.
  virtual int getLEItem(const LEMetricWord* wordPtr, LEScratch& scratch) const = 0;
  virtual unsigned computeClippedSize(int LEItem, LENodeView candWords, LENodeView refWords,
                                      LEScratch& scratch) const = 0;

  // The counts of the best reference of a segment (the first among equals).
  void getLECounts(LENodeView candWords, const vectSbLEMetric& refs, LEScratch& scratch,
                   LECounts& overlapVect) const;
  void computeSentenceLECounts(LECounts& overlap, LENodeView candWords, LENodeView refWords,
                               LEScratch& scratch) const;
  bool subTypeMatch(int subType, const LEMetricWord* r, const LEMetricWord* c) const;
  static bool matchSonsSubtype(int field, LENodeView a, LENodeView b);
  // Size of the multiset union; candWordsSameType is consumed.
  static unsigned computeClippedSizeSameType(std::vector<SimpleWord>& candWordsSameType,
                                             const std::vector<SimpleWord>& refWordsSameType);
  double score(const LECounts& overlap) const;

  const std::vector<int>& getSubTypes() const { return LESubTypes; }
  int getItemsCount() const { return LEItemsCount; }

 protected:
  // params selects the sub-type tests by keyword; a non-empty params extends the name.
  LEMetric(const std::string& params, string_T baseName, int leType, int itemsCount);

  // The union size over the nodes of one item (itemOnly) or over all nodes.
  unsigned clippedSizeOfNodes(int LEItem, LENodeView candWords, LENodeView refWords, bool itemOnly,
                              LEScratch& scratch) const;

  int LEType;
  std::vector<int> LESubTypes;
  std::string kindField;
  std::string subTypeKeywords;
  int LEItemsCount;
};

// A classification table: text to item; any other text is the last item, with a warning
// each time it is looked up. The caller's scratch remembers words already classified, by
// identity, so the table itself never changes and serves every thread.
class LEItemTable {
 public:
  LEItemTable(std::span<const char32_t* const> values, const char* warning);
  int lookup(SimpleWord value, LEScratch& scratch) const;
  int size() const { return otherItem + 1; }

 private:
  int remembered(SimpleWord value, LEScratch& scratch) const;
  int byText(SimpleWord value) const;

  std::unordered_map<stringView_T, int> items;
  int otherItem;
  const char* warning;
};

// An entity metric whose items come from a table over one node field.
class TableLEMetric : public LEMetric {
 public:
  int getLEItem(const LEMetricWord* wordPtr, LEScratch& scratch) const override {
    return table.lookup(wordPtr->*field, scratch);
  }
  unsigned computeClippedSize(int LEItem, LENodeView candWords, LENodeView refWords,
                              LEScratch& scratch) const override {
    return clippedSizeOfNodes(LEItem, candWords, refWords, true, scratch);
  }

 protected:
  TableLEMetric(const std::string& params, string_T baseName, int leType,
                std::span<const char32_t* const> values, const char* warning,
                SimpleWord LEMetricWord::*field)
      : LEMetric(params, std::move(baseName), leType, static_cast<int>(values.size()) + 1),
        table(values, warning),
        field(field) {}

 private:
  LEItemTable table;
  SimpleWord LEMetricWord::*field;
};

}  // namespace quorvan
