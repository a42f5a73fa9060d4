#include "tools/build/string_table.h"

#include <cstring>
#include <functional>

#include "tools/build/parallel.h"
#include "tools/build/text_sort.h"

namespace {

// Bytes for copied texts, in blocks that never move, so views into them stay valid.
class Arena {
 public:
  std::string_view copy(std::string_view text) {
    if (text.size() > left_) {
      const size_t size = std::max(kBlock, text.size());
      blocks_.push_back(std::make_unique<char[]>(size));
      next_ = blocks_.back().get();
      left_ = size;
    }
    if (!text.empty()) std::memcpy(next_, text.data(), text.size());
    std::string_view kept(next_, text.size());
    next_ += text.size();
    left_ -= text.size();
    return kept;
  }

 private:
  static constexpr size_t kBlock = 1 << 16;
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;
  size_t left_ = 0;
};

constexpr unsigned kHashBits = 40;
constexpr uint64_t kHashMask = (uint64_t{1} << kHashBits) - 1;

}  // namespace

// An open-addressing table of 8-byte slots: 40 bits of the text's hash above its local id + 1
// (0 marks an empty slot). A few times smaller than a node-based map at millions of texts.
struct alignas(64) StringTable::Shard {
  std::mutex lock;
  std::vector<uint64_t> slots = std::vector<uint64_t>(1024, 0);
  std::vector<std::string_view> texts;
  Arena arena;

  void grow() {
    std::vector<uint64_t> bigger(slots.size() * 2, 0);
    const size_t mask = bigger.size() - 1;
    for (uint64_t s : slots) {
      if (s == 0) continue;
      size_t i = (s >> kLocalBits) & mask;
      while (bigger[i] != 0) i = (i + 1) & mask;
      bigger[i] = s;
    }
    slots.swap(bigger);
  }
};

StringTable::StringTable() : shards_(std::make_unique<std::array<Shard, kShards>>()) {}
StringTable::~StringTable() = default;

uint64_t StringTable::hashOf(std::string_view text) {
  return std::hash<std::string_view>()(text);
}

std::string_view StringTable::textOf(uint32_t id) const {
  return (*shards_)[id >> kLocalBits].texts[id & kLocalMask];
}

uint32_t StringTable::intern(std::string_view text, bool copy, uint64_t hash) {
  const unsigned shardIndex = static_cast<unsigned>(hash >> (64 - kShardBits));
  const uint64_t tag = hash & kHashMask;
  Shard& shard = (*shards_)[shardIndex];
  std::lock_guard<std::mutex> hold(shard.lock);
  size_t mask = shard.slots.size() - 1;
  size_t i = tag & mask;
  for (uint64_t s; (s = shard.slots[i]) != 0; i = (i + 1) & mask) {
    if ((s >> kLocalBits) == tag) {
      const uint32_t local = static_cast<uint32_t>(s & kLocalMask) - 1;
      if (shard.texts[local] == text) return (shardIndex << kLocalBits) | local;
    }
  }
  const size_t local = shard.texts.size();
  if (local + 1 >= kLocalMask) return kFull;
  shard.texts.push_back(copy ? shard.arena.copy(text) : text);
  shard.slots[i] = (tag << kLocalBits) | (local + 1);
  // Linear probing stays short below 70% load.
  if (shard.texts.size() * 10 > shard.slots.size() * 7) shard.grow();
  return (shardIndex << kLocalBits) | static_cast<uint32_t>(local);
}

size_t StringTable::size() const {
  size_t n = 0;
  for (const auto& s : *shards_) n += s.texts.size();
  return n;
}

void StringTable::rank(unsigned threads) {
  shardBase_.assign(kShards, 0);
  size_t n = 0;
  for (unsigned s = 0; s < kShards; ++s) {
    shardBase_[s] = n;
    n += (*shards_)[s].texts.size();
  }
  std::vector<TextItem> items(n);
  runOnThreads(threads, [&](unsigned t) {
    for (unsigned s = t; s < kShards; s += threads) {
      const auto& texts = (*shards_)[s].texts;
      for (size_t j = 0; j < texts.size(); ++j) {
        items[shardBase_[s] + j] = makeTextItem(texts[j], static_cast<uint32_t>(shardBase_[s] + j));
      }
    }
  });
  sortTextItems(items, threads);
  rankOfDense_.assign(n, 0);
  sorted_.assign(n, {});
  forSlices(n, threads, [&](size_t begin, size_t end) {
    for (size_t r = begin; r < end; ++r) {
      rankOfDense_[items[r].index] = static_cast<uint32_t>(r);
      sorted_[r] = std::string_view(items[r].text, items[r].length);
    }
  });
}
