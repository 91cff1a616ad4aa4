#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "util/typedef.h"

namespace quorvan {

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
  size_t size() const;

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

  static uint64_t hashOf(stringView_T word);
  static SimpleWord insert(Shard& shard, uint64_t hash, stringView_T word);
  static void grow(Shard& shard);

  std::array<Shard, size_t{1} << SHARD_BITS> shards;
};

}  // namespace quorvan
