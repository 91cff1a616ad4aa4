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

// The words of a line on their way into a WordStorage, each with its hash. A long line goes
// in batches of at most MOST_WORDS words, and the buffers are reused from batch to batch, so
// that a batch allocates nothing and holds little.
class WordBatch {
 public:
  static constexpr size_t MOST_WORDS = 512;

  void clear();
  // Appends the words of line from position from on, between the characters for which isSpace
  // holds, until the batch holds MOST_WORDS; returns where the rest of the line begins. One
  // pass splits and hashes, and with fold set lowers A-Z into a copy; unfolded words stay views
  // into line, which must outlive the batch's interning.
  template <class IsSpace>
  size_t split(stringView_T line, size_t from, bool fold, IsSpace isSpace) {
    size_t start = from;
    size_t foldedStart = foldedEnd;
    WordHash hash;
    for (size_t i = from; i < line.size(); ++i) {
      char_T c = line[i];
      if (!isSpace(c)) {
        if (fold) {
          if (foldedEnd == folded.size()) growFolded(line.size() - i);
          c = toLower(c);
          folded[foldedEnd++] = c;
        }
        hash.add(c);
        continue;
      }
      if (i > start) {
        finishWord(line, start, i, fold, foldedStart, hash.value(i - start));
        if (size() == MOST_WORDS) return i + 1;
        foldedStart = foldedEnd;
        hash = WordHash();
      }
      start = i + 1;
    }
    if (line.size() > start) {
      finishWord(line, start, line.size(), fold, foldedStart, hash.value(line.size() - start));
    }
    return line.size();
  }
  // Appends one word, with A-Z lowered when fold is set.
  void add(stringView_T word, bool fold);
  size_t size() const { return hashes.size(); }
  stringView_T text(size_t k) const {
    const Piece& piece = pieces[k];
    return {piece.unfolded != nullptr ? piece.unfolded : folded.data() + piece.start, piece.length};
  }
  // After WordStorage::addWords, the interned words in the order added.
  std::span<const SimpleWord> words() const { return interned; }

 private:
  friend class WordStorage;
  // Where a word's text is: in line, or at start in folded.
  struct Piece {
    const char_T* unfolded;
    size_t start;
    size_t length;
  };
  // The hash comes as a value: a hash whose address escapes stays in memory while it is taken.
  void finishWord(stringView_T line, size_t start, size_t end, bool fold, size_t foldedStart,
                  uint64_t hash) {
    pieces.push_back(fold ? Piece{nullptr, foldedStart, end - start}
                          : Piece{line.data() + start, 0, end - start});
    hashes.push_back(hash);
  }

  // Room for at least one more character, and for no more than the rest of the line.
  void growFolded(size_t rest);

  string_T folded;  // the folded words one after another, up to foldedEnd
  size_t foldedEnd = 0;
  std::vector<Piece> pieces;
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

  static uint64_t hashOf(stringView_T word);

  Shard& shardOf(uint64_t hash) { return shards[hash >> (64 - SHARD_BITS)]; }
  SimpleWord add(uint64_t hash, stringView_T word);
  static SimpleWord insert(Shard& shard, uint64_t hash, string_T&& word);
  static void grow(Shard& shard);

  std::array<Shard, size_t{1} << SHARD_BITS> shards;
};

}  // namespace quorvan
