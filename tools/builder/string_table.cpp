#include "tools/builder/string_table.h"

#include <cstring>
#include <functional>

#include "tools/builder/parallel.h"
#include "tools/builder/text_sort.h"

namespace {

// Bytes for copied texts, in blocks that never move, so views into them stay valid.
class Arena {
 public:
  // Also adds the bytes of a new block to `bytes`.
  std::string_view copy(std::string_view text, std::atomic<size_t>& bytes) {
    if (text.size() > left_) {
      const size_t size = std::max(kBlock, text.size());
      bytes.fetch_add(size, std::memory_order_relaxed);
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

// An open-addressing table of 32-byte slots: 40 bits of the text's hash above its local id + 1
// (0 marks an empty slot), and the text itself when it is short, else where it is and its
// length. A lookup of a short text thus touches one slot and nothing else, and one of a longer
// text the slot and the text, which is what makes millions of lookups fast.
struct StringTable::Slot {
  static constexpr size_t kInline = 23;
  uint64_t tagAndId = 0;
  uint8_t length = 0;  // of the inline text; kInline + 1 when the text is longer
  char text[kInline];  // a longer text: its address (8 bytes), then its length (4 bytes)

  std::string_view longText() const {
    const char* at;
    uint32_t n;
    std::memcpy(&at, text, sizeof at);
    std::memcpy(&n, text + sizeof at, sizeof n);
    return {at, n};
  }
  void setLongText(std::string_view kept) {
    const char* at = kept.data();
    const auto n = static_cast<uint32_t>(kept.size());
    std::memcpy(text, &at, sizeof at);
    std::memcpy(text + sizeof at, &n, sizeof n);
  }
};

struct alignas(64) StringTable::Shard {
  std::mutex lock;
  std::atomic<size_t> count{0};  // texts.size(), readable without the lock
  std::vector<Slot> slots = std::vector<Slot>(256);
  std::vector<std::string_view> texts;
  Arena arena;

  void grow(std::atomic<size_t>& bytes) {
    bytes.fetch_add(slots.size() * sizeof(Slot), std::memory_order_relaxed);
    std::vector<Slot> bigger(slots.size() * 2);
    const size_t mask = bigger.size() - 1;
    for (const Slot& s : slots) {
      if (s.tagAndId == 0) continue;
      size_t i = (s.tagAndId >> kLocalBits) & mask;
      while (bigger[i].tagAndId != 0) i = (i + 1) & mask;
      bigger[i] = s;
    }
    slots.swap(bigger);
  }
};

StringTable::StringTable()
    : shards_(std::make_unique<std::array<Shard, kShards>>()),
      bytes_(kShards * 256 * sizeof(Slot)) {}
StringTable::~StringTable() = default;

uint64_t StringTable::hashOf(std::string_view text) {
  return std::hash<std::string_view>()(text);
}

std::string_view StringTable::textOf(uint32_t id) const {
  Shard& shard = (*shards_)[id >> kLocalBits];
  std::lock_guard<std::mutex> hold(shard.lock);
  return shard.texts[id & kLocalMask];
}

uint32_t StringTable::intern(std::string_view text, bool copy, uint64_t hash,
                             std::string_view* kept) {
  const unsigned shardIndex = static_cast<unsigned>(hash >> (64 - kShardBits));
  Shard& shard = (*shards_)[shardIndex];
  std::lock_guard<std::mutex> hold(shard.lock);
  return internLocked(shard, shardIndex, text, copy, hash, kept);
}

void StringTable::internAll(const std::string_view* texts, size_t n, bool copy, uint32_t* ids) {
  // The texts ordered by shard (a counting sort), then each shard's under one lock.
  std::vector<uint64_t> hashes(n);
  std::vector<uint32_t> start(kShards + 1, 0);
  for (size_t i = 0; i < n; ++i) {
    hashes[i] = hashOf(texts[i]);
    ++start[(hashes[i] >> (64 - kShardBits)) + 1];
  }
  for (unsigned s = 0; s < kShards; ++s) start[s + 1] += start[s];
  std::vector<uint32_t> order(n);
  {
    std::vector<uint32_t> at(start.begin(), start.end() - 1);
    for (size_t i = 0; i < n; ++i) {
      order[at[hashes[i] >> (64 - kShardBits)]++] = static_cast<uint32_t>(i);
    }
  }
  for (unsigned s = 0; s < kShards; ++s) {
    if (start[s] == start[s + 1]) continue;
    Shard& shard = (*shards_)[s];
    std::lock_guard<std::mutex> hold(shard.lock);
    for (uint32_t k = start[s]; k < start[s + 1]; ++k) {
      // The slot of a text some places on is fetched meanwhile, and for a text nearer, the
      // longer text its slot points to.
      constexpr uint32_t kSlotAhead = 8, kTextAhead = 4;
      const size_t mask = shard.slots.size() - 1;
      if (k + kSlotAhead < start[s + 1]) {
        __builtin_prefetch(&shard.slots[hashes[order[k + kSlotAhead]] & kHashMask & mask]);
      }
      if (k + kTextAhead < start[s + 1]) {
        const uint64_t tag = hashes[order[k + kTextAhead]] & kHashMask;
        const Slot& slot = shard.slots[tag & mask];
        if ((slot.tagAndId >> kLocalBits) == tag && slot.length > Slot::kInline) {
          __builtin_prefetch(slot.longText().data());
        }
      }
      const uint32_t i = order[k];
      ids[i] = internLocked(shard, s, texts[i], copy, hashes[i], nullptr);
    }
  }
}

uint32_t StringTable::internLocked(Shard& shard, unsigned shardIndex, std::string_view text,
                                   bool copy, uint64_t hash, std::string_view* kept) {
  const uint64_t tag = hash & kHashMask;
  const bool short_ = text.size() <= Slot::kInline;
  const size_t mask = shard.slots.size() - 1;
  size_t i = tag & mask;
  for (; shard.slots[i].tagAndId != 0; i = (i + 1) & mask) {
    const Slot& s = shard.slots[i];
    if ((s.tagAndId >> kLocalBits) != tag) continue;
    const uint32_t local = static_cast<uint32_t>(s.tagAndId & kLocalMask) - 1;
    const bool same =
        short_ ? s.length == text.size() && std::memcmp(s.text, text.data(), text.size()) == 0
               : s.length > Slot::kInline && s.longText() == text;
    if (same) {
      if (kept) *kept = shard.texts[local];
      return (shardIndex << kLocalBits) | local;
    }
  }
  const size_t local = shard.texts.size();
  if (local + 1 >= kLocalMask) return kFull;
  if (shard.texts.size() == shard.texts.capacity()) {
    bytes_.fetch_add(std::max<size_t>(1, shard.texts.size()) * sizeof(std::string_view),
                     std::memory_order_relaxed);
  }
  shard.texts.push_back(copy ? shard.arena.copy(text, bytes_) : text);
  // Counted per shard, under its lock: one counter for all would bounce between the threads.
  shard.count.store(shard.texts.size(), std::memory_order_relaxed);
  if (kept) *kept = shard.texts.back();
  Slot& slot = shard.slots[i];
  slot.tagAndId = (tag << kLocalBits) | (local + 1);
  slot.length = static_cast<uint8_t>(short_ ? text.size() : Slot::kInline + 1);
  if (short_ && !text.empty()) std::memcpy(slot.text, text.data(), text.size());
  if (!short_) slot.setLongText(shard.texts.back());
  // Linear probing stays short below 70% load.
  if (shard.texts.size() * 10 > shard.slots.size() * 7) shard.grow(bytes_);
  return (shardIndex << kLocalBits) | static_cast<uint32_t>(local);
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
  // Interning is over: the slots are of no more use.
  runOnThreads(threads, [&](unsigned t) {
    for (unsigned s = t; s < kShards; s += threads) std::vector<Slot>().swap((*shards_)[s].slots);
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

size_t StringTable::size() const {
  size_t n = 0;
  for (const auto& s : *shards_) n += s.count.load(std::memory_order_relaxed);
  return n;
}
