#pragma once

#include <algorithm>
#include <span>
#include <vector>

#include "metrics/trieEdges.h"
#include "util/typedef.h"

namespace quorvan {

// The distinct n-grams of one sentence as a trie over words compared by identity, in one
// hash table that the next sentence reuses; another sentence's occurrences of them are
// counted by walking the trie from each of its positions.
template <class W>
class SentenceNgrams {
 public:
  // One distinct n-gram of the sentence.
  struct Pattern {
    W word;           // its last word
    int prefix;       // the pattern of its first length-1 words; -1 for a unigram
    unsigned length;
    unsigned start;   // where it first occurs
  };

  // Enters every n-gram of words of length 1 to maxNgramLength once. Patterns are ordered
  // by length, and within a length by first occurrence, so a pattern's prefix always
  // comes before it. Node s > 0 of the trie is pattern s - 1.
  void build(std::span<const W> words, int maxNgramLength) {
    const size_t m = words.size();
    longest = std::min<size_t>(m, static_cast<size_t>(std::max(maxNgramLength, 0)));
    size_t expected = 0;
    for (size_t n = 1; n <= longest; ++n) expected += m - n + 1;
    patterns.clear();
    ownCounts.clear();
    edges.clear(expected);
    // Level by level; reached[p] is the node of the n-gram starting at p.
    reached.assign(m, 0);
    for (size_t n = 1; n <= longest; ++n) {
      for (size_t p = 0; p + n <= m; ++p) reached[p] = enter(reached[p], words[p + n - 1], n, p);
    }
  }

  const std::vector<Pattern>& getPatterns() const { return patterns; }
  // Per pattern, its occurrences in the sentence it was built from.
  const std::vector<int>& getOwnCounts() const { return ownCounts; }

  // Per pattern, its occurrences in text, overlapping ones included.
  void countIn(std::span<const W> text, std::vector<int>& counts) const {
    counts.assign(patterns.size(), 0);
    for (size_t p = 0; p < text.size(); ++p) {
      unsigned node = 0;
      for (size_t i = p; i < std::min(text.size(), p + longest); ++i) {
        node = edges.find(node, text[i]);
        if (node == TrieEdges<W>::NONE) break;
        ++counts[node - 1];
      }
    }
  }

 private:
  unsigned enter(unsigned parent, W word, size_t length, size_t start) {
    const auto fresh = static_cast<unsigned>(patterns.size() + 1);
    const unsigned node = edges.insert(parent, word, fresh);
    if (node == fresh) {
      patterns.push_back(Pattern{word, static_cast<int>(parent) - 1,
                                 static_cast<unsigned>(length), static_cast<unsigned>(start)});
      ownCounts.push_back(0);
    }
    ++ownCounts[node - 1];
    return node;
  }

  std::vector<Pattern> patterns;
  std::vector<int> ownCounts;
  std::vector<unsigned> reached;
  TrieEdges<W> edges;
  size_t longest = 0;
};

using NgramPattern = SentenceNgrams<SimpleWord>::Pattern;

}  // namespace quorvan
