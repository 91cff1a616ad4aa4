#pragma once

#include <algorithm>
#include <deque>
#include <memory>
#include <span>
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
    open = used;
    return sentence;
  }
  // Takes the blocks of other, whose sentences are all closed.
  void adopt(SentenceWords&& other) {
    for (auto& block : other.blocks) blocks.push_back(std::move(block));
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
};

// Where one SGML document lies in a translation that joins several (--join-docs).
struct DocumentSpan {
  string_T docId;
  size_t first = 0;
  size_t count = 0;
};

// One system's (or one reference set's) document. It keeps the words of its sentences:
// one flat store of words, and the sentences as views into it.
template <class W>
class Translation {
 public:
  string_T sysName;
  std::deque<SentenceBlock<W>> sentences;  // a deque never moves its elements
  // The input argument it was read from, for messages.
  std::string source;
  // The documents it joins, in order; empty when it is one document or none.
  std::vector<DocumentSpan> documents;

  explicit Translation(string_T name = {}) : sysName(std::move(name)) {}

  // A word of the sentence being read, then the end of that sentence.
  void addWord(W word) { words.push(word); }
  SentenceBlock<W>& finishSentence(std::string_view text = {}) {
    return sentences.emplace_back(SentenceBlock<W>{words.close(), text});
  }
  // A whole sentence at once.
  SentenceBlock<W>& addSentence(std::span<const W> sentenceWords, std::string_view text = {}) {
    for (W word : sentenceWords) words.push(word);
    return finishSentence(text);
  }
  // The sentences of other after this one's; their words and further forms come along.
  void append(Translation&& other) {
    words.adopt(std::move(other.words));
    sentences.insert(sentences.end(), other.sentences.begin(), other.sentences.end());
    other.sentences.clear();
    for (auto& form : other.forms) keptForms.push_back(std::move(form));
    for (auto& form : other.keptForms) keptForms.push_back(std::move(form));
    other.forms.clear();
    other.keptForms.clear();
  }
  string_T getSysName() const { return sysName; }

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
