#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "text/translation.h"
#include "util/typedef.h"

namespace quorvan {

// Sentence i of every translation, segment after segment, in one flat array of
// pointers into the translations: entry i is a view of one segment's sentences.
template <class W>
class SegmentTable {
 public:
  using Segment = SegmentSentences<W>;

  class Iterator {
   public:
    Iterator(const SegmentTable* table, size_t i) : table(table), i(i) {}
    Segment operator*() const { return (*table)[i]; }
    Iterator& operator++() {
      ++i;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return i != other.i; }

   private:
    const SegmentTable* table;
    size_t i;
  };

  void reserve(size_t segments, size_t sentences) { flat.reserve(segments * sentences); }
  // Appends one segment. Segments of a run hold one sentence per translation; only a
  // table of segments of different sizes keeps where each begins.
  void add(Segment segment) {
    if (count == 0) width = segment.size();
    if (starts.empty() && segment.size() != width) {
      for (size_t i = 0; i <= count; ++i) starts.push_back(i * width);
    }
    flat.insert(flat.end(), segment.begin(), segment.end());
    ++count;
    if (!starts.empty()) starts.push_back(flat.size());
  }
  void add(std::initializer_list<const SentenceBlock<W>*> segment) {
    add(Segment(segment.begin(), segment.size()));
  }

  Segment operator[](size_t i) const {
    if (starts.empty()) return Segment(flat.data() + i * width, width);
    return Segment(flat.data() + starts[i], starts[i + 1] - starts[i]);
  }
  Segment front() const { return (*this)[0]; }
  size_t size() const { return count; }
  bool empty() const { return count == 0; }
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, count); }

 private:
  std::vector<const SentenceBlock<W>*> flat;
  size_t width = 0;
  size_t count = 0;
  std::vector<size_t> starts;  // segment i is [starts[i], starts[i + 1]), when sizes differ
};

// The translations of a run regrouped by segment: entry i lists sentence i of every
// candidate system (or reference), in reading order. It points into the translations,
// which the run owns.
struct Corpus {
  SegmentTable<SimpleWord> candidates;
  SegmentTable<SimpleWord> references;
  SegmentTable<MeteorWord*> meteorCandidates;
  SegmentTable<MeteorWord*> meteorReferences;
  SegmentTable<LEMetricWord*> leMetricCandidates;
  SegmentTable<LEMetricWord*> leMetricReferences;
  // Per further text form of the plain sentences (form 1 first), the same tables.
  std::vector<SegmentTable<SimpleWord>> candidateForms;
  std::vector<SegmentTable<SimpleWord>> referenceForms;
  unsigned numOfSentences = 0;
  unsigned numOfCandidates = 0;

  const SegmentTable<SimpleWord>& candidatesIn(size_t form) const {
    return form == 0 ? candidates : candidateForms[form - 1];
  }
  const SegmentTable<SimpleWord>& referencesIn(size_t form) const {
    return form == 0 ? references : referenceForms[form - 1];
  }
  // Builds the tables of forms 1 .. forms - 1 from the sentences' links to their other forms.
  void tableForms(size_t forms) {
    candidateForms.clear();
    referenceForms.clear();
    for (size_t form = 1; form < forms; ++form) {
      candidateForms.push_back(linked(form == 1 ? candidates : candidateForms.back()));
      referenceForms.push_back(linked(form == 1 ? references : referenceForms.back()));
    }
  }

 private:
  static SegmentTable<SimpleWord> linked(const SegmentTable<SimpleWord>& table) {
    SegmentTable<SimpleWord> next;
    std::vector<const SentenceBlock<SimpleWord>*> sentences;
    for (SegmentSentences<SimpleWord> segment : table) {
      sentences.clear();
      for (const SentenceBlock<SimpleWord>* sentence : segment)
        sentences.push_back(sentence->otherForm);
      next.add(SegmentSentences<SimpleWord>(sentences.data(), sentences.size()));
    }
    return next;
  }
};

// Entry i of the table lists sentence i of every translation, in translation order.
template <class W>
void orderTranslations(const std::vector<std::unique_ptr<Translation<W>>>& tr,
                       SegmentTable<W>& table) {
  if (tr.empty()) return;
  const size_t count = tr.front()->sentences.size();
  std::vector<const SentenceBlock<W>*> segment(tr.size());
  std::vector<typename TranslationSentences<W>::const_iterator> next;
  for (const auto& translation : tr) next.push_back(std::as_const(translation->sentences).begin());
  table.reserve(count, tr.size());
  for (size_t i = 0; i < count; ++i) {
    for (size_t k = 0; k < tr.size(); ++k) segment[k] = &*next[k]++;
    table.add(segment);
  }
}

}  // namespace quorvan
