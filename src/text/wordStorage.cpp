#include "text/wordStorage.h"

namespace quorvan {

namespace {

constexpr size_t FIRST_TABLE_SIZE = 64;

}  // namespace

WordStorage::Table::Table(size_t size)
    : mask(size - 1), slots(std::make_unique<std::atomic<const Entry*>[]>(size)) {
  for (size_t i = 0; i < size; ++i) slots[i].store(nullptr, std::memory_order_relaxed);
}

SimpleWord WordStorage::Table::find(uint64_t hash, stringView_T word) const {
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Entry* entry = slots[i].load(std::memory_order_acquire);
    if (entry == nullptr) return nullptr;
    if (entry->hash == hash && entry->text == word) return &entry->text;
  }
}

WordStorage::WordStorage() {
  for (Shard& shard : shards) {
    shard.table.store(shard.tables.emplace_back(std::make_unique<Table>(FIRST_TABLE_SIZE)).get());
  }
}

WordStorage::~WordStorage() = default;

uint64_t WordStorage::hashOf(stringView_T word) {
  uint64_t hash = 0x9E3779B97F4A7C15ull ^ word.size();
  for (char_T c : word) hash = (hash ^ c) * 0x100000001B3ull;
  hash ^= hash >> 30;
  hash *= 0xBF58476D1CE4E5B9ull;
  hash ^= hash >> 27;
  hash *= 0x94D049BB133111EBull;
  return hash ^ (hash >> 31);
}

SimpleWord WordStorage::addWord(stringView_T word) {
  const uint64_t hash = hashOf(word);
  Shard& shard = shards[hash >> (64 - SHARD_BITS)];
  if (SimpleWord found = shard.table.load(std::memory_order_acquire)->find(hash, word)) {
    return found;
  }
  std::lock_guard<std::mutex> guard(shard.lock);
  return insert(shard, hash, word);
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
    if (entry->hash == hash && entry->text == word) return &entry->text;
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
