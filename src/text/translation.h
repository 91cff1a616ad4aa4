#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <iterator>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/typedef.h"

namespace quorvan {

// One sentence: a view of its words, which its translation keeps. It owns nothing.
template <class W>
class SentenceBlock {
 public:
  std::span<const W> words;
  // The segment's text as read (folded like the words), in UTF-8, kept only for the metrics
  // that read characters; it lives in the run's TextStore.
  std::string_view text;
  // The same segment in the run's next text form, when metrics read it with their own case
  // folding or tokenizer; null for the last form.
  const SentenceBlock* otherForm = nullptr;

  // Index of the first occurrence of word, or the number of words when absent.
  size_t getPosition(W word) const {
    for (size_t i = 0; i < words.size(); ++i) {
      if (words[i] == word) return i;
    }
    return words.size();
  }
};

// The words of many sentences, one sentence after another, in blocks that never move:
// a sentence's view stays valid while more sentences are added. The words of a
// sentence are contiguous; a sentence that outgrows its block moves to a new one while
// it is still open. Blocks start small and double up to a cap, so that a run over many
// short files holds little more than their words.
template <class W>
class SentenceWords {
 public:
  SentenceWords() = default;
  SentenceWords(const SentenceWords&) = delete;
  SentenceWords& operator=(const SentenceWords&) = delete;
  SentenceWords(SentenceWords&&) noexcept = default;
  SentenceWords& operator=(SentenceWords&&) noexcept = default;

  void push(W word) {
    if (used == capacity) grow();
    current[used++] = word;
  }
  // Ends the open sentence; the next word opens another.
  std::span<const W> close() {
    // An empty sentence points into no block, which may then go when it is outgrown.
    if (used == open) return {};
    std::span<const W> sentence(current + open, used - open);
    closed += sentence.size();
    open = used;
    return sentence;
  }
  // The words of the closed sentences.
  size_t held() const { return closed; }
  // Takes the blocks of other, whose sentences are all closed.
  void adopt(SentenceWords&& other) {
    for (auto& block : other.blocks) blocks.push_back(std::move(block));
    closed += other.closed;
    other = SentenceWords();
  }

 private:
  static constexpr size_t FIRST_BLOCK = 64;
  static constexpr size_t LARGEST_BLOCK = size_t{1} << 14;

  void grow() {
    const size_t length = used - open;
    const size_t next = std::clamp(2 * capacity, FIRST_BLOCK, LARGEST_BLOCK);
    const size_t size = std::max(next, 2 * length + 1);
    auto block = std::make_unique_for_overwrite<W[]>(size);
    std::copy(current + open, current + used, block.get());
    // A block that holds only the open sentence is no closed sentence's: it goes, or a long
    // sentence would keep every block it outgrew.
    const bool onlyOpen = open == 0 && !blocks.empty() && blocks.back().get() == current;
    current = block.get();
    if (onlyOpen) {
      blocks.back() = std::move(block);
    } else {
      blocks.push_back(std::move(block));
    }
    open = 0;
    used = length;
    capacity = size;
  }

  std::vector<std::unique_ptr<W[]>> blocks;
  W* current = nullptr;
  size_t open = 0;  // where the open sentence starts in the current block
  size_t used = 0;
  size_t capacity = 0;
  size_t closed = 0;
};

// The sentences of a translation, one after another, in blocks that never move: a
// sentence's address stays valid while more are added, and appending another list takes
// over its blocks instead of copying its sentences. Blocks start small and double up to a
// cap, so that a one-line file holds one small block, and a large one about its sentences.
template <class W>
class TranslationSentences {
 public:
  template <class Sentence>
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = SentenceBlock<W>;
    using difference_type = std::ptrdiff_t;
    using pointer = Sentence*;
    using reference = Sentence&;

    Iterator() = default;
    Iterator(const TranslationSentences* list, size_t block) : list(list), block(block) {}
    reference operator*() const { return list->blocks[block].sentences[offset]; }
    pointer operator->() const { return &**this; }
    Iterator& operator++() {
      if (++offset == list->blocks[block].used) {
        ++block;
        offset = 0;
      }
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const Iterator& other) const {
      return block == other.block && offset == other.offset;
    }

   private:
    const TranslationSentences* list = nullptr;
    size_t block = 0;
    size_t offset = 0;
  };
  using iterator = Iterator<SentenceBlock<W>>;
  using const_iterator = Iterator<const SentenceBlock<W>>;

  TranslationSentences() = default;
  TranslationSentences(const TranslationSentences&) = delete;
  TranslationSentences& operator=(const TranslationSentences&) = delete;
  TranslationSentences(TranslationSentences&&) noexcept = default;
  TranslationSentences& operator=(TranslationSentences&&) noexcept = default;

  size_t size() const { return count; }
  bool empty() const { return count == 0; }
  SentenceBlock<W>& operator[](size_t i) { return blocks[blockOf(i)].at(i); }
  const SentenceBlock<W>& operator[](size_t i) const { return blocks[blockOf(i)].at(i); }
  const SentenceBlock<W>& at(size_t i) const {
    if (i >= count) throw std::out_of_range("no such sentence");
    return (*this)[i];
  }
  const SentenceBlock<W>& front() const { return (*this)[0]; }
  SentenceBlock<W>& front() { return (*this)[0]; }

  SentenceBlock<W>& push_back(const SentenceBlock<W>& sentence) {
    if (blocks.empty() || blocks.back().used == blocks.back().capacity) grow();
    Block& last = blocks.back();
    SentenceBlock<W>& added = last.sentences[last.used++];
    added = sentence;
    ++count;
    return added;
  }
  // The sentences of other after these; other is left empty.
  void adopt(TranslationSentences&& other) {
    for (Block& block : other.blocks) {
      block.first = count;
      count += block.used;
      blocks.push_back(std::move(block));
    }
    other.clear();
  }
  void clear() {
    blocks.clear();
    count = 0;
  }
  // Drops the sentences from first on.
  void truncate(size_t first) {
    while (!blocks.empty() && blocks.back().first >= first) blocks.pop_back();
    if (!blocks.empty())
      blocks.back().used = std::min(blocks.back().used, first - blocks.back().first);
    count = std::min(count, first);
  }

  iterator begin() { return iterator(this, 0); }
  iterator end() { return iterator(this, blocks.size()); }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, blocks.size()); }

 private:
  static constexpr size_t FIRST_BLOCK = 4;
  static constexpr size_t LARGEST_BLOCK = size_t{1} << 12;

  // No block is empty, so that iterators step from one block's end to the next one's start.
  struct Block {
    std::unique_ptr<SentenceBlock<W>[]> sentences;
    size_t first = 0;  // the list's index of its first sentence
    size_t used = 0;
    size_t capacity = 0;
    SentenceBlock<W>& at(size_t i) const { return sentences[i - first]; }
  };

  void grow() {
    const size_t last = blocks.empty() ? 0 : blocks.back().capacity;
    const size_t capacity = std::clamp(2 * last, FIRST_BLOCK, LARGEST_BLOCK);
    auto sentences = std::make_unique<SentenceBlock<W>[]>(capacity);
    blocks.push_back(Block{std::move(sentences), count, 0, capacity});
  }
  // The block that holds sentence i: blocks grown here are found by their first index as
  // well as adopted ones.
  size_t blockOf(size_t i) const {
    auto after =
        std::upper_bound(blocks.begin(), blocks.end(), i,
                         [](size_t index, const Block& block) { return index < block.first; });
    return static_cast<size_t>(after - blocks.begin()) - 1;
  }

  std::vector<Block> blocks;
  size_t count = 0;
};

// Where one SGML document lies in a translation that joins several (--join-docs).
struct DocumentSpan {
  // The docid as shown, in UTF-8: a short one needs no memory beside the span's own.
  std::string docId;
  size_t first = 0;
  size_t count = 0;
};

// One system's (or one reference set's) document. It keeps the words of its sentences:
// one flat store of words, and the sentences as views into it.
template <class W>
class Translation {
 public:
  string_T sysName;
  TranslationSentences<W> sentences;
  // The input argument it was read from, for messages.
  std::string source;
  // The documents it joins, in order; empty when it is one document or none. A deque grows
  // without moving them, so a list of 100,000 documents leaves no freed arrays behind.
  std::deque<DocumentSpan> documents;

  explicit Translation(string_T name = {}) : sysName(std::move(name)) {}

  // A word of the sentence being read, then the end of that sentence.
  void addWord(W word) { words.push(word); }
  SentenceBlock<W>& finishSentence(std::string_view text = {}) {
    return sentences.push_back(SentenceBlock<W>{words.close(), text});
  }
  // A whole sentence at once.
  SentenceBlock<W>& addSentence(std::span<const W> sentenceWords, std::string_view text = {}) {
    for (W word : sentenceWords) words.push(word);
    return finishSentence(text);
  }
  // The sentences of other after this one's; their words and further forms come along.
  // A short translation without further forms (an SGML document, a one-line file) is
  // copied, so that its small blocks go instead of staying half empty for the run.
  void append(Translation&& other) {
    constexpr size_t COPIED_WORDS = 1024;
    if (other.forms.empty() && other.keptForms.empty() && other.words.held() <= COPIED_WORDS) {
      for (const SentenceBlock<W>& sentence : other.sentences) {
        addSentence(sentence.words, sentence.text);
      }
      other.sentences.clear();
      other.words = SentenceWords<W>();
      return;
    }
    words.adopt(std::move(other.words));
    sentences.adopt(std::move(other.sentences));
    for (auto& form : other.forms) keptForms.push_back(std::move(form));
    for (auto& form : other.keptForms) keptForms.push_back(std::move(form));
    other.forms.clear();
    other.keptForms.clear();
  }
  string_T getSysName() const { return sysName; }
  // Drops the sentences from first on; their words and further forms stay unused until the
  // translation goes.
  void dropSentencesFrom(size_t first) { sentences.truncate(first); }
  // Points the text of every sentence, in every form, at keep(text), so that the texts
  // may move to another store.
  template <class Keep>
  void moveTexts(const Keep& keep) {
    for (SentenceBlock<W>& sentence : sentences) sentence.text = keep(sentence.text);
    for (auto& form : forms) form->moveTexts(keep);
    for (auto& form : keptForms) form->moveTexts(keep);
  }

  // Where the sentences of further text form k (from 0) are written while this translation is
  // read; they live as long as this translation, as its sentences point to them.
  Translation& formStore(size_t k) {
    while (forms.size() <= k) forms.push_back(std::make_unique<Translation>());
    return *forms[k];
  }

 private:
  SentenceWords<W> words;
  std::vector<std::unique_ptr<Translation>> forms;
  std::vector<std::unique_ptr<Translation>> keptForms;  // those of appended translations
};

// A word as METEOR sees it.
struct MeteorWord {
  SimpleWord word;
  SimpleWord lemma;
  MeteorWord(SimpleWord word, SimpleWord lemma) : word(word), lemma(lemma) {}
};

// One node of a tectogrammatical tree. Sons are not owned.
struct LEMetricWord {
  SimpleWord t_lemma;
  SimpleWord sempos;
  SimpleWord functor;
  SimpleWord parent;
  SimpleWord formeme;
  std::vector<LEMetricWord*> sons;

  LEMetricWord(SimpleWord t_lemma, SimpleWord sempos, SimpleWord functor, SimpleWord parent,
               SimpleWord formeme, std::vector<LEMetricWord*> sons)
      : t_lemma(t_lemma),
        sempos(sempos),
        functor(functor),
        parent(parent),
        formeme(formeme),
        sons(std::move(sons)) {}
};

// Owns the word records of one run: sentences of several translations share them, so
// they live as long as the run. A deque never moves its elements.
class WordRecords {
 public:
  MeteorWord* meteorWord(SimpleWord word, SimpleWord lemma) {
    return &meteorWords.emplace_back(word, lemma);
  }
  template <class... Args>
  LEMetricWord* node(Args&&... args) {
    return &nodes.emplace_back(std::forward<Args>(args)...);
  }

 private:
  std::deque<MeteorWord> meteorWords;
  std::deque<LEMetricWord> nodes;
};

// What the readers put where an input position has no word.
struct Placeholders {
  SimpleWord word = nullptr;
  MeteorWord* meteorWord = nullptr;
  LEMetricWord* node = nullptr;
};

// Every kind of translation that one input file, or one input argument, gave.
struct CollectedTranslations {
  vectTr plain;
  vectTrMeteor meteor;
  vectTrLEMetric nodes;
};

}  // namespace quorvan
