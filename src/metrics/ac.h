#pragma once

#include <algorithm>
#include <span>
#include <vector>

#include "metrics/trieEdges.h"
#include "util/typedef.h"

namespace quorvan {

// Aho-Corasick matching of every n-gram of one sentence in other sentences, over words
// compared by identity.
template <class W>
class aho_corasick {
 public:
  // One distinct n-gram of the sentence the automaton was built from.
  struct patternT {
    W word;           // its last word
    int prefix;       // the pattern of its first length-1 words; -1 for a unigram
    unsigned length;
    unsigned start;   // where it first occurs
  };

  // State s > 0 is where pattern s-1 ends; state 0 is the root.
  struct stateT {
    unsigned failureState = 0;
  };

  class automatonT {
   public:
    // Enters every n-gram of words of length 1 to maxNgramLength once. Patterns are
    // ordered by length, and within a length by first occurrence, so a pattern's
    // prefix always comes before it. The buffers are kept for the next sentence.
    void init(std::span<const W> words, int maxNgramLength) {
      const size_t m = words.size();
      const size_t maxLength = std::min<size_t>(m, static_cast<size_t>(std::max(maxNgramLength, 0)));
      size_t expected = 0;
      for (size_t n = 1; n <= maxLength; ++n) expected += m - n + 1;
      patterns.clear();
      ownCounts.clear();
      states.assign(1, stateT{});
      edges.clear(expected);
      // Level by level, so that every shorter state and its failure exist when a state
      // of length n is entered; reached[p] is the state of the n-gram starting at p.
      reached.assign(m, 0);
      for (size_t n = 1; n <= maxLength; ++n) {
        for (size_t p = 0; p + n <= m; ++p) reached[p] = enter(reached[p], words[p + n - 1], n, p);
      }
    }

    const std::vector<patternT>& getPatterns() const { return patterns; }
    // Per pattern, its occurrences in the sentence the automaton was built from.
    const std::vector<int>& getOwnCounts() const { return ownCounts; }

    // Per pattern, its occurrences in text, overlapping ones included.
    void getPatternCount(std::span<const W> text, std::vector<int>& counts) const {
      counts.assign(patterns.size(), 0);
      search(text, [&counts](size_t, unsigned pattern) { ++counts[pattern]; });
    }

    // report(start, pattern) for every occurrence in text; at one end position the
    // longer patterns come first.
    template <class Report>
    void search(std::span<const W> text, Report&& report) const {
      unsigned state = 0;
      for (size_t i = 0; i < text.size(); ++i) {
        unsigned next;
        while ((next = t_func(state, text[i])) == NONE) state = states[state].failureState;
        state = next;
        for (unsigned s = state; s != 0; s = states[s].failureState) {
          report(i + 1 - patterns[s - 1].length, s - 1);
        }
      }
    }

   private:
    static constexpr unsigned NONE = TrieEdges<W>::NONE;

    // The goto function; the root takes every word it has no edge for.
    unsigned t_func(unsigned state, W word) const {
      unsigned target = edges.find(state, word);
      return target == NONE && state == 0 ? 0 : target;
    }

    unsigned enter(unsigned parent, W word, size_t length, size_t start) {
      const auto fresh = static_cast<unsigned>(states.size());
      unsigned state = edges.insert(parent, word, fresh);
      if (state == fresh) {
        patterns.push_back(patternT{word, static_cast<int>(parent) - 1,
                                    static_cast<unsigned>(length), static_cast<unsigned>(start)});
        ownCounts.push_back(0);
        states.push_back(stateT{failureOf(parent, word)});
      }
      ++ownCounts[state - 1];
      return state;
    }

    // The longest proper suffix of parent's n-gram extended by word that is a state.
    unsigned failureOf(unsigned parent, W word) const {
      if (parent == 0) return 0;
      unsigned t = states[parent].failureState;
      unsigned next;
      while ((next = t_func(t, word)) == NONE) t = states[t].failureState;
      return next;
    }

    std::vector<patternT> patterns;
    std::vector<stateT> states;
    std::vector<int> ownCounts;
    std::vector<unsigned> reached;
    TrieEdges<W> edges;
  };
};

}  // namespace quorvan
