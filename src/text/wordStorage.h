#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "util/typedef.h"

namespace quorvan {

// The words of one line on their way into a WordStorage: their texts one after another, each
// with its hash. Reused from line to line, so that a line allocates nothing.
class WordBatch {
 public:
  void clear();
  // Appends word, with A-Z lowered when fold is set.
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
  static constexpr int SHARD_BITS = 6;

  Shard& shardOf(uint64_t hash) { return shards[hash >> (64 - SHARD_BITS)]; }
  SimpleWord add(uint64_t hash, stringView_T word);
  static SimpleWord insert(Shard& shard, uint64_t hash, stringView_T word);
  static void grow(Shard& shard);

  std::array<Shard, size_t{1} << SHARD_BITS> shards;
};

}  // namespace quorvan
