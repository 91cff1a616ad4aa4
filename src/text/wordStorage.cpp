/*
 * Interns words: equal texts get one shared address, so later code can compare pointers. A batch
 * carries words with their hashes; the storage picks a shard by hash, probes its table without a
 * lock, and takes the shard's lock only to add a missing word. Entries are never moved or removed,
 * and outgrown tables are kept, so lock-free readers can finish on whatever table they loaded.
 */
#include "text/wordStorage.h"

#include <algorithm>

namespace quorvan {

namespace {

constexpr size_t FIRST_TABLE_SIZE = 64;

// Words are short: a loop beats a call to memcmp.
bool sameText(const string_T& stored, stringView_T word) {
  if (stored.size() != word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (stored[i] != word[i]) return false;
  }
  return true;
}

}  // namespace

// The folded buffer keeps its size and only its end is reset; texts taken from the batch earlier
// no longer hold.
void WordBatch::clear() {
  foldedEnd = 0;
  pieces.clear();
  hashes.clear();
}

void WordBatch::growFolded(size_t rest) {
  // Doubles from 256 but never beyond what the line can need: with 1000 characters left, an empty
  // buffer grows to 256, then to 512. Resizing may move the buffer, which is why folded pieces
  // store an offset.
  folded.resize(foldedEnd + std::min(rest, std::max<size_t>(folded.size(), 256)));
}

void WordBatch::add(stringView_T word, bool fold) {
  // No character counts as a space, so the whole text is one word; an empty text adds nothing.
  split(word, 0, fold, [](char_T) { return false; });
}

WordStorage::Table::Table(size_t size)
    : mask(size - 1), slots(std::make_unique<std::atomic<const Entry*>[]>(size)) {
  for (size_t i = 0; i < size; ++i) slots[i].store(nullptr, std::memory_order_relaxed);
}

SimpleWord WordStorage::Table::find(uint64_t hash, stringView_T word) const {
  // The probe wraps from the last slot to the first, and ends because a table always keeps empty
  // slots.
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    // Pairs with the release store in insert, so that the entry's hash and text are visible once
    // its pointer is.
    const Entry* entry = slots[i].load(std::memory_order_acquire);
    if (entry == nullptr) return nullptr;
    if (entry->hash == hash && sameText(entry->text, word)) return &entry->text;
  }
}

WordStorage::WordStorage() {
  for (Shard& shard : shards) {
    shard.table.store(shard.tables.emplace_back(std::make_unique<Table>(FIRST_TABLE_SIZE)).get());
  }
}

WordStorage::~WordStorage() = default;

// Must agree with the hash WordBatch::split takes, or a word added both ways would be stored
// twice.
uint64_t WordStorage::hashOf(stringView_T word) {
  WordHash hash;
  for (char_T c : word) hash.add(c);
  return hash.value(word.size());
}

SimpleWord WordStorage::addWord(stringView_T word) { return add(hashOf(word), word); }

SimpleWord WordStorage::add(uint64_t hash, stringView_T word) {
  Shard& shard = shardOf(hash);
  if (SimpleWord found = shard.table.load(std::memory_order_acquire)->find(hash, word)) {
    return found;
  }
  // Copied before the lock, which other threads may be waiting for.
  string_T text(word);
  std::lock_guard<std::mutex> guard(shard.lock);
  return insert(shard, hash, std::move(text));
}

// Each pass only fetches what the next one reads: the first slot of each word, the entry
// in it, that entry's text. A table that grows meanwhile is still there to be read.
void WordStorage::addWords(WordBatch& batch) {
  const size_t n = batch.size();
  batch.ahead.resize(n);
  for (size_t k = 0; k < n; ++k) {
    const Table* table = shardOf(batch.hashes[k]).table.load(std::memory_order_acquire);
    batch.ahead[k] = &table->slots[batch.hashes[k] & table->mask];
    __builtin_prefetch(batch.ahead[k]);
  }
  for (size_t k = 0; k < n; ++k) {
    const Entry* entry = static_cast<const std::atomic<const Entry*>*>(batch.ahead[k])
                             ->load(std::memory_order_acquire);
    // The same buffer now holds the entry in place of the slot's address, null where the slot was
    // empty.
    batch.ahead[k] = entry;
    if (entry != nullptr) __builtin_prefetch(entry);
  }
  for (size_t k = 0; k < n; ++k) {
    const auto* entry = static_cast<const Entry*>(batch.ahead[k]);
    if (entry != nullptr && entry->hash == batch.hashes[k]) __builtin_prefetch(entry->text.data());
  }
  batch.interned.resize(n);
  // The passes above look only at each word's first slot and affect speed alone; add does the full
  // probe, so collisions and words repeated within the batch resolve here.
  for (size_t k = 0; k < n; ++k) batch.interned[k] = add(batch.hashes[k], batch.text(k));
}

// Under the shard's lock; another thread may have stored the word since the first look.
SimpleWord WordStorage::insert(Shard& shard, uint64_t hash, string_T&& word) {
  // Relaxed loads are enough, since tables and slots change only under the lock held here.
  const Table& table = *shard.table.load(std::memory_order_relaxed);
  for (size_t i = hash & table.mask;; i = (i + 1) & table.mask) {
    const Entry* entry = table.slots[i].load(std::memory_order_relaxed);
    if (entry == nullptr) {
      const Entry& stored = shard.entries.emplace_back(Entry{hash, std::move(word)});
      table.slots[i].store(&stored, std::memory_order_release);
      // In a table of 64 slots the 33rd entry triggers growth to 128, as 66 exceeds 64.
      if (shard.entries.size() * 2 > table.mask + 1) grow(shard);
      return &stored.text;
    }
    if (entry->hash == hash && sameText(entry->text, word)) return &entry->text;
  }
}

void WordStorage::grow(Shard& shard) {
  const Table& old = *shard.table.load(std::memory_order_relaxed);
  Table& table = *shard.tables.emplace_back(std::make_unique<Table>(2 * (old.mask + 1)));
  // Entries are distinct, so each just takes the first free slot from its new position, with no
  // comparison of texts.
  for (size_t k = 0; k <= old.mask; ++k) {
    const Entry* entry = old.slots[k].load(std::memory_order_relaxed);
    if (entry == nullptr) continue;
    size_t i = entry->hash & table.mask;
    while (table.slots[i].load(std::memory_order_relaxed) != nullptr) i = (i + 1) & table.mask;
    table.slots[i].store(entry, std::memory_order_relaxed);
  }
  // Published only once filled: a reader that loads the new table sees every entry moved into it.
  shard.table.store(&table, std::memory_order_release);
}

size_t WordStorage::size() const {
  size_t count = 0;
  for (const Shard& shard : shards) {
    // Shards are locked one at a time, so while other threads add words the sum is no snapshot of
    // a single moment.
    std::lock_guard<std::mutex> guard(shard.lock);
    count += shard.entries.size();
  }
  return count;
}

}  // namespace quorvan
