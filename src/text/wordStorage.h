#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "util/support.h"
#include "util/typedef.h"

namespace quorvan {

// The hash of a word, taken character by character as the word is read.
class WordHash {
 public:
  void add(char_T c) { hash = (hash ^ c) * 0x100000001B3ull; }
  // Spreads every bit over the whole hash, whose top bits choose a shard and whose low bits
  // a slot.
  uint64_t value(size_t length) const {
    const uint64_t mixed = (hash ^ length ^ (hash >> 32)) * 0xBF58476D1CE4E5B9ull;
    return mixed ^ (mixed >> 29);
  }

 private:
  uint64_t hash = 0x9E3779B97F4A7C15ull;
};

// The words of one line on their way into a WordStorage: their texts one after another, each
// with its hash. Reused from line to line, so that a line allocates nothing.
class WordBatch {
 public:
  void clear();
  // Appends the words of line between the characters for which isSpace holds, with A-Z
  // lowered when fold is set: one pass over the line, which splits, folds and hashes.
  template <class IsSpace>
  void split(stringView_T line, bool fold, IsSpace isSpace) {
    const size_t first = chars.size();
    chars.resize(first + line.size());  // the words never hold more than the line
    char_T* out = chars.data();
    size_t end = first;
    size_t start = first;
    WordHash hash;
    for (char_T c : line) {
      if (!isSpace(c)) {
        if (fold) c = toLower(c);
        out[end++] = c;
        hash.add(c);
      } else if (end != start) {
        finishWord(end, hash.value(end - start));
        start = end;
        hash = WordHash();
      }
    }
    if (end != start) finishWord(end, hash.value(end - start));
    chars.resize(end);
  }
  // Appends one word, with A-Z lowered when fold is set.
  void add(stringView_T word, bool fold);
  size_t size() const { return hashes.size(); }
  stringView_T text(size_t k) const {
    const size_t start = k == 0 ? 0 : ends[k - 1];
    return stringView_T(chars).substr(start, ends[k] - start);
  }
  // After WordStorage::addWords, the interned words in the order added.
  std::span<const SimpleWord> words() const { return interned; }

 private:
  friend class WordStorage;
  void finishWord(size_t end, uint64_t hash) {
    ends.push_back(end);
    hashes.push_back(hash);
  }

  string_T chars;
  std::vector<size_t> ends;  // per word, where its text ends in chars
  std::vector<uint64_t> hashes;
  std::vector<const void*> ahead;  // per word, what the next pass of addWords fetches
  std::vector<SimpleWord> interned;
};

// Interns every word once; the returned pointer is the word's identity for the run.
// Threads may intern at the same time: a word already stored is found without a lock,
// and the words of one shard of the hash range are added under that shard's lock. Which
// thread stores a word first changes nothing but its address.
class WordStorage {
 public:
  WordStorage();
  ~WordStorage();
  WordStorage(const WordStorage&) = delete;
  WordStorage& operator=(const WordStorage&) = delete;

  SimpleWord addWord(stringView_T word);
  // Interns a batch's words as addWord would, one after another. Each lookup costs a few
  // cache misses in a large vocabulary: the batch's table slots and entries are fetched
  // ahead, so that its words wait for memory together.
  void addWords(WordBatch& batch);
  size_t size() const;

  static uint64_t hashOf(stringView_T word);

 private:
  struct Entry {
    uint64_t hash;
    string_T text;
  };
  // Open addressing, linear probing, power-of-two size, at most half full.
  struct Table {
    explicit Table(size_t size);
    SimpleWord find(uint64_t hash, stringView_T word) const;
    size_t mask;
    std::unique_ptr<std::atomic<const Entry*>[]> slots;
  };
  struct alignas(64) Shard {
    std::atomic<const Table*> table{nullptr};
    mutable std::mutex lock;
    std::deque<Entry> entries;  // a deque never moves its elements
    // Every table the shard has had: a reader may still probe an older one.
    std::vector<std::unique_ptr<Table>> tables;
  };
  static constexpr int SHARD_BITS = 8;

  Shard& shardOf(uint64_t hash) { return shards[hash >> (64 - SHARD_BITS)]; }
  SimpleWord add(uint64_t hash, stringView_T word);
  static SimpleWord insert(Shard& shard, uint64_t hash, string_T&& word);
  static void grow(Shard& shard);

  std::array<Shard, size_t{1} << SHARD_BITS> shards;
};

}  // namespace quorvan
