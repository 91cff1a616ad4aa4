#pragma once

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "../metric.h"

// Per entity item: (matched nodes, size of the t-lemma union).
using LECounts = std::vector<std::pair<int, int>>;
using LENodes = std::vector<LEMetricWord*>;

// Overlap of tectogrammatical nodes, item by item, against the best reference.
class LEMetric : public Metric {
 public:
  void initialize() override;
  std::unique_ptr<MetricInfo> getNewMetricInfo() override;
  using Metric::computeRating;
  virtual int getLEItem(const LEMetricWord* wordPtr) const = 0;
  virtual unsigned computeClippedSize(int LEItem, const LENodes& candWords,
                                      const LENodes& refWords) = 0;

  // All entity metrics read the same sentence; the driver advances it once per sentence.
  static void getNextCandRefSentence();
  void updateSentenceLevelCount(int sentenceNumber, int candidateNumber);
  void getLECounts(int candidateNumber, LECounts& overlapVect);
  void computeSentenceLECounts(LECounts& overlap, const LENodes& candWords,
                               const LENodes& refWords);
  bool subTypeMatch(int subType, const LEMetricWord* r, const LEMetricWord* c) const;
  static bool matchSonsSubtype(int field, const LENodes& a, const LENodes& b);
  // Size of the multiset union; candWordsSameType is consumed.
  static unsigned computeClippedSizeSameType(std::vector<SimpleWord>& candWordsSameType,
                                             const std::vector<SimpleWord>& refWordsSameType);
  double score(const LECounts& overlap) const;
  double computeRating(const LECounts& overlap) const { return score(overlap); }

  const std::vector<int>& getSubTypes() const { return LESubTypes; }
  int getItemsCount() const { return LEItemsCount; }

  static inline std::vector<vectSbLEMetric> leMetricCandidates;
  static inline std::vector<vectSbLEMetric> leMetricReferences;
  static inline std::vector<vectSbLEMetric>::const_iterator curCandSentences;
  static inline std::vector<vectSbLEMetric>::const_iterator curRefSentences;

 protected:
  // params selects the sub-type tests by keyword; a non-empty params extends the name.
  LEMetric(const std::string& params, string_T baseName, int leType, int itemsCount);

  // The union size over the nodes of one item (itemOnly) or over all nodes.
  unsigned clippedSizeOfNodes(int LEItem, const LENodes& candWords, const LENodes& refWords,
                              bool itemOnly);

  int LEType;
  std::vector<int> LESubTypes;
  int LEItemsCount;

 private:
  // Candidate nodes grouped by item, each group in sentence order, with used flags.
  std::vector<int> itemStart;
  std::vector<int> candByItem;
  std::vector<int> candItems;
  std::vector<char> used;
  LECounts refCounts;
  LECounts segmentCounts;
  std::vector<SimpleWord> candWordsSameType;
  std::vector<SimpleWord> refWordsSameType;
};

class LEMetricInfo : public MetricInfo {
 public:
  explicit LEMetricInfo(LEMetric* parent) : MetricInfo(parent) {}
  void updateSentenceLevelMetricInfo(const LECounts& overlap, int sentenceCount);
  void computeRating() override;

 private:
  const LEMetric& metric() const { return static_cast<const LEMetric&>(*parentMetric); }
  LECounts overlapCount;
};

// A classification table: text to item; any other text is the last item, with a warning
// printed each time it is looked up. Words already classified are remembered by
// identity, so the words must outlive the table.
class LEItemTable {
 public:
  LEItemTable(std::span<const char32_t* const> values, const char* warning);
  int lookup(SimpleWord value) const;
  int size() const { return otherItem + 1; }

 private:
  int remembered(SimpleWord value) const;
  int byText(SimpleWord value) const;

  std::unordered_map<stringView_T, int> items;
  int otherItem;
  const char* warning;
  mutable std::vector<std::pair<SimpleWord, int>> seen;
};

// An entity metric whose items come from a table over one node field.
class TableLEMetric : public LEMetric {
 public:
  int getLEItem(const LEMetricWord* wordPtr) const override {
    return table.lookup(wordPtr->*field);
  }
  unsigned computeClippedSize(int LEItem, const LENodes& candWords,
                              const LENodes& refWords) override {
    return clippedSizeOfNodes(LEItem, candWords, refWords, true);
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
