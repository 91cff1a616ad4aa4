#include "text/wordStorage.h"

#include <bit>
#include <cstring>

#include "util/support.h"

namespace quorvan {

namespace {

constexpr size_t FIRST_TABLE_SIZE = 64;

bool sameText(const string_T& stored, stringView_T word) {
  return stored.size() == word.size() &&
         std::memcmp(stored.data(), word.data(), word.size() * sizeof(char_T)) == 0;
}

}  // namespace

void WordBatch::clear() {
  chars.clear();
  ends.clear();
  hashes.clear();
}

void WordBatch::add(stringView_T word, bool fold) {
  const size_t start = chars.size();
  chars.resize(start + word.size());
  char_T* text = chars.data() + start;
  if (fold) {
    for (size_t i = 0; i < word.size(); ++i) text[i] = toLower(word[i]);
  } else {
    std::memcpy(text, word.data(), word.size() * sizeof(char_T));
  }
  ends.push_back(chars.size());
  hashes.push_back(WordStorage::hashOf(stringView_T(text, word.size())));
}

WordStorage::Table::Table(size_t size)
    : mask(size - 1), slots(std::make_unique<std::atomic<const Entry*>[]>(size)) {
  for (size_t i = 0; i < size; ++i) slots[i].store(nullptr, std::memory_order_relaxed);
}

SimpleWord WordStorage::Table::find(uint64_t hash, stringView_T word) const {
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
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

// Two characters at a time; the final steps spread every bit over the whole hash, whose
// top bits choose the shard and whose low bits the slot.
uint64_t WordStorage::hashOf(stringView_T word) {
  uint64_t hash = 0x9E3779B97F4A7C15ull ^ word.size();
  size_t i = 0;
  for (; i + 2 <= word.size(); i += 2) {
    uint64_t pair = 0;
    std::memcpy(&pair, word.data() + i, sizeof pair);
    hash = std::rotl((hash ^ pair) * 0x100000001B3ull, 29);
  }
  if (i < word.size()) hash = (hash ^ word[i]) * 0x100000001B3ull;
  hash = (hash ^ (hash >> 32)) * 0xBF58476D1CE4E5B9ull;
  return hash ^ (hash >> 29);
}

SimpleWord WordStorage::addWord(stringView_T word) { return add(hashOf(word), word); }

SimpleWord WordStorage::add(uint64_t hash, stringView_T word) {
  Shard& shard = shardOf(hash);
  if (SimpleWord found = shard.table.load(std::memory_order_acquire)->find(hash, word)) {
    return found;
  }
  std::lock_guard<std::mutex> guard(shard.lock);
  return insert(shard, hash, word);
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
    batch.ahead[k] = entry;
    if (entry != nullptr) __builtin_prefetch(entry);
  }
  for (size_t k = 0; k < n; ++k) {
    const auto* entry = static_cast<const Entry*>(batch.ahead[k]);
    if (entry != nullptr && entry->hash == batch.hashes[k]) __builtin_prefetch(entry->text.data());
  }
  batch.interned.resize(n);
  for (size_t k = 0; k < n; ++k) batch.interned[k] = add(batch.hashes[k], batch.text(k));
}

// Under the shard's lock; another thread may have stored the word since the first look.
SimpleWord WordStorage::insert(Shard& shard, uint64_t hash, stringView_T word) {
  const Table& table = *shard.table.load(std::memory_order_relaxed);
  for (size_t i = hash & table.mask;; i = (i + 1) & table.mask) {
    const Entry* entry = table.slots[i].load(std::memory_order_relaxed);
    if (entry == nullptr) {
      const Entry& stored = shard.entries.emplace_back(Entry{hash, string_T(word)});
      table.slots[i].store(&stored, std::memory_order_release);
      if (shard.entries.size() * 2 > table.mask + 1) grow(shard);
      return &stored.text;
    }
    if (entry->hash == hash && sameText(entry->text, word)) return &entry->text;
  }
}

void WordStorage::grow(Shard& shard) {
  const Table& old = *shard.table.load(std::memory_order_relaxed);
  Table& table = *shard.tables.emplace_back(std::make_unique<Table>(2 * (old.mask + 1)));
  for (size_t k = 0; k <= old.mask; ++k) {
    const Entry* entry = old.slots[k].load(std::memory_order_relaxed);
    if (entry == nullptr) continue;
    size_t i = entry->hash & table.mask;
    while (table.slots[i].load(std::memory_order_relaxed) != nullptr) i = (i + 1) & table.mask;
    table.slots[i].store(entry, std::memory_order_relaxed);
  }
  shard.table.store(&table, std::memory_order_release);
}

size_t WordStorage::size() const {
  size_t count = 0;
  for (const Shard& shard : shards) {
    std::lock_guard<std::mutex> guard(shard.lock);
    count += shard.entries.size();
  }
  return count;
}

}  // namespace quorvan
