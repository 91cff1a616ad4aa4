#pragma once

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "typedef.h"

// One sentence: its words in order. It does not own the words.
template <class W>
class SentenceBlock {
 public:
  std::vector<W> words;
  // The segment's text as read (folded like the words), kept only for the metrics that
  // read characters; it lives in the run's TextStore.
  stringView_T text;

  void addWordPtr(W word) { words.push_back(word); }

  // Index of the first occurrence of word, or the number of words when absent.
  size_t getPosition(W word) const {
    for (size_t i = 0; i < words.size(); ++i) {
      if (words[i] == word) return i;
    }
    return words.size();
  }
};

// Where one SGML document lies in a translation that joins several (--join-docs).
struct DocumentSpan {
  string_T docId;
  size_t first = 0;
  size_t count = 0;
};

// One system's (or one reference set's) document.
template <class W>
class Translation {
 public:
  string_T sysName;
  std::vector<std::unique_ptr<SentenceBlock<W>>> sentences;
  // The input argument it was read from, for messages.
  std::string source;
  // The documents it joins, in order; empty when it is one document or none.
  std::vector<DocumentSpan> documents;

  explicit Translation(string_T name = {}) : sysName(std::move(name)) {}

  void addSentence(std::unique_ptr<SentenceBlock<W>> sentence) {
    sentences.push_back(std::move(sentence));
  }
  string_T getSysName() const { return sysName; }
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
      : t_lemma(t_lemma), sempos(sempos), functor(functor), parent(parent), formeme(formeme),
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
