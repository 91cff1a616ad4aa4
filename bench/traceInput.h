// What the trace tools of bench/ share: segments read from files, one per line, and the
// fixed random generator of their generated segments, so that the builds of two
// revisions see the same input.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "text/wordStorage.h"
#include "util/support.h"

namespace traceInput {

using Sentence = std::vector<std::string>;

struct Segment {
  Sentence cand;
  std::vector<Sentence> refs;
};

// White-space separated words, ASCII letters lower-cased as the program's default does.
inline Sentence split(const std::string& line) {
  Sentence words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || (line[i] >= '\t' && line[i] <= '\r'))) ++i;
    const size_t start = i;
    while (i < line.size() && !(line[i] == ' ' || (line[i] >= '\t' && line[i] <= '\r'))) ++i;
    if (i > start) {
      std::string word = line.substr(start, i - start);
      for (char& c : word) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      }
      words.push_back(word);
    }
  }
  return words;
}

// Calls visit(segment, number) for line after line of the candidate file and the same
// line of each reference file (argv[1] and on); 1 when a file cannot be read.
template <class Visit>
int forEachFileSegment(int argc, char** argv, Visit visit) {
  std::vector<std::unique_ptr<std::ifstream>> files;
  for (int k = 1; k < argc; ++k) {
    files.push_back(std::make_unique<std::ifstream>(argv[k]));
    if (!*files.back()) {
      std::cerr << "cannot read " << argv[k] << '\n';
      return 1;
    }
  }
  for (size_t number = 0;; ++number) {
    Segment segment;
    std::string line;
    if (!std::getline(*files[0], line)) break;
    segment.cand = split(line);
    for (size_t k = 1; k < files.size(); ++k) {
      if (!std::getline(*files[k], line)) line.clear();
      segment.refs.push_back(split(line));
    }
    visit(segment, number);
  }
  return 0;
}

// A fixed generator, so that every build sees the same segments.
class Random {
 public:
  explicit Random(uint64_t seed) : state(seed) {}
  uint64_t next() {
    uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }

 private:
  uint64_t state;
};

inline std::string wordOf(int k) { return "w" + std::to_string(k); }

inline Sentence randomSentence(Random& random, int length, int vocabulary) {
  Sentence s;
  for (int k = 0; k < length; ++k) s.push_back(wordOf(random.below(vocabulary)));
  return s;
}

inline Sentence repeated(const std::string& word, int length) { return Sentence(length, word); }

// A copy with a few edits: substitutions, insertions, deletions and block moves (by up to
// reach positions).
inline Sentence perturbed(Random& random, Sentence s, int edits, int vocabulary,
                          int reach = 1 << 30) {
  for (int e = 0; e < edits; ++e) {
    const int kind = random.below(4);
    const int n = static_cast<int>(s.size());
    if (kind == 0 && n > 0) {
      s[random.below(n)] = wordOf(random.below(vocabulary));
    } else if (kind == 1) {
      s.insert(s.begin() + random.below(n + 1), wordOf(random.below(vocabulary)));
    } else if (kind == 2 && n > 0) {
      s.erase(s.begin() + random.below(n));
    } else if (n > 2) {
      const int start = random.below(n);
      const int length = 1 + random.below(std::min(12, n - start));
      Sentence block(s.begin() + start, s.begin() + start + length);
      s.erase(s.begin() + start, s.begin() + start + length);
      const int size = static_cast<int>(s.size());
      const int to =
          std::clamp(start - reach + random.below(2 * std::min(reach, size) + 1), 0, size);
      s.insert(s.begin() + to, block.begin(), block.end());
    }
  }
  return s;
}

// The segments a tool makes, beginning with the empty sides every tool must take.
struct GeneratedSegments {
  GeneratedSegments() {
    add({}, {{}});
    add({}, {{"a", "b"}});
    add({"a", "b"}, {{}});
  }
  void add(Sentence cand, std::vector<Sentence> refs) {
    list.push_back({std::move(cand), std::move(refs)});
  }

  std::vector<Segment> list;
};

// The words of a sentence interned in storage, as the program interns them.
inline std::vector<quorvan::SimpleWord> internWords(quorvan::WordStorage& storage,
                                                    const Sentence& sentence) {
  std::vector<quorvan::SimpleWord> words;
  for (const std::string& word : sentence) {
    words.push_back(storage.addWord(quorvan::adjustType(word)));
  }
  return words;
}

// The main function of a trace tool NAME: tracer.trace(segment, number) for every
// generated segment (--generated) or for the segments of the files named.
template <class Tracer>
int runTracer(int argc, char** argv, const std::string& name, std::vector<Segment> (*generated)(),
              Tracer& tracer) {
  if (argc == 2 && std::string(argv[1]) == "--generated") {
    const std::vector<Segment> segments = generated();
    for (size_t k = 0; k < segments.size(); ++k) tracer.trace(segments[k], k);
    return 0;
  }
  if (argc < 3) {
    std::cerr << "usage: " << name << " CANDIDATE REFERENCE... | " << name << " --generated\n";
    return 1;
  }
  return forEachFileSegment(argc, argv,
                            [&](const Segment& segment, size_t k) { tracer.trace(segment, k); });
}

}  // namespace traceInput
