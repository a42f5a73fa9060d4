#include "tools/builder/records/string_table.h"

#include <sys/mman.h>

#include <algorithm>
#include <functional>

#include "tools/builder/parallel.h"
#include "tools/builder/records/text_sort.h"

namespace {

// A text as a table keeps it: its local id (3 bytes) and its length (2 bytes), then its bytes.
constexpr size_t kHead = 5;
// The bits that name a text in its shard's arena.
constexpr unsigned kRefBits = 26;

uint32_t localOf(const char* head) {
  return static_cast<uint32_t>(static_cast<unsigned char>(head[0])) |
         static_cast<uint32_t>(static_cast<unsigned char>(head[1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(head[2])) << 16;
}

size_t lengthOf(const char* head) {
  uint16_t length;
  std::memcpy(&length, head + 3, sizeof length);
  return length;
}

// The texts of a shard with their heads, one after another in the order they were added, in
// blocks that never move (so views into them stay valid). The blocks are mapped from the system
// (a table holds a block for every shard it uses, of which only the pages written cost memory)
// and given back to it when freed. A text is named by 26 bits: its block << 20 | where it
// starts in the block.
class Arena {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  Arena() = default;
  ~Arena() { clear(); }
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  // Copies `text` (at most StringTable::kMaxText bytes) with its head and gives its reference;
  // kNone when the blocks are used up or the system gives no more. The bytes taken are added to
  // `bytes`.
  uint32_t add(std::string_view text, uint32_t local, std::atomic<size_t>& bytes) {
    const size_t need = kHead + text.size();
    if (blocks_.empty() || kBlock - used_ < need) {
      // 2^6 - 1 blocks at most, so that a reference + 1 fits 26 bits.
      if (blocks_.size() >= (1u << (kRefBits - kOffsetBits)) - 1) return kNone;
      void* block =
          mmap(nullptr, kBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (block == MAP_FAILED) return kNone;
      if (!blocks_.empty()) usedOf_.push_back(used_);
      blocks_.push_back(static_cast<char*>(block));
      used_ = 0;
    }
    char* head = blocks_.back() + used_;
    head[0] = static_cast<char>(local);
    head[1] = static_cast<char>(local >> 8);
    head[2] = static_cast<char>(local >> 16);
    const auto length = static_cast<uint16_t>(text.size());
    std::memcpy(head + 3, &length, sizeof length);
    if (!text.empty()) std::memcpy(head + kHead, text.data(), text.size());
    const uint32_t ref =
        static_cast<uint32_t>(blocks_.size() - 1) << kOffsetBits | static_cast<uint32_t>(used_);
    used_ += need;
    // The bytes written are what the blocks cost.
    bytes.fetch_add(need, std::memory_order_relaxed);
    return ref;
  }

  const char* at(uint32_t ref) const {
    return blocks_[ref >> kOffsetBits] + (ref & ((1u << kOffsetBits) - 1));
  }

  // Calls fn(text, length, reference) for every text, in the order they were added.
  template <typename Fn>
  void forEach(Fn fn) const {
    for (size_t b = 0; b < blocks_.size(); ++b) {
      const size_t used = b < usedOf_.size() ? usedOf_[b] : used_;
      for (size_t at = 0; at < used;) {
        const char* head = blocks_[b] + at;
        const size_t length = lengthOf(head);
        fn(head + kHead, length, static_cast<uint32_t>(b << kOffsetBits | at));
        at += kHead + length;
      }
    }
  }

  // The bytes written, and the freeing of the blocks.
  size_t bytes() const {
    size_t n = used_;
    for (size_t used : usedOf_) n += used;
    return n;
  }
  void clear() {
    for (char* block : blocks_) munmap(block, kBlock);
    std::vector<char*>().swap(blocks_);
    std::vector<size_t>().swap(usedOf_);
    used_ = 0;
  }

 private:
  // A block holds the longest text with its head.
  static constexpr unsigned kOffsetBits = 20;
  static constexpr size_t kBlock = size_t{1} << kOffsetBits;
  static_assert(kHead + StringTable::kMaxText <= kBlock, "a text fits a block");
  std::vector<char*> blocks_;
  std::vector<size_t> usedOf_;  // the bytes used of each block but the last
  size_t used_ = 0;             // of the last
};

// A slot of a shard's open-addressing table, four bytes: six bits of the text's hash (others
// than those its shard and its place come from) above its reference + 1; 0 marks an empty slot.
// Small slots and the texts in the arena keep a table of millions of texts small, while a lookup
// still touches the slot and, but for one time in 64 on another text, only its own text.
using Slot = uint32_t;
constexpr Slot kRefMask = (Slot{1} << kRefBits) - 1;

Slot slotOf(uint64_t hash, uint32_t ref) {
  return static_cast<Slot>(hash >> 50 & 63) << kRefBits | (ref + 1);
}
bool sameTag(Slot slot, uint64_t hash) {
  return slot >> kRefBits == (hash >> 50 & 63);
}
uint32_t refOf(Slot slot) {
  return (slot & kRefMask) - 1;
}

}  // namespace

struct alignas(64) StringTable::Shard {
  std::mutex lock;
  std::atomic<size_t> count{0};  // texts held, readable without the lock
  std::vector<Slot> slots = std::vector<Slot>(256);
  Arena arena;

  // Doubles the slots, each text's place found anew from its hash.
  void grow(std::atomic<size_t>& bytes) {
    bytes.fetch_add(slots.size() * sizeof(Slot), std::memory_order_relaxed);
    std::vector<Slot> bigger(slots.size() * 2);
    const size_t mask = bigger.size() - 1;
    arena.forEach([&](const char* text, size_t length, uint32_t ref) {
      const uint64_t hash = hashOf(std::string_view(text, length));
      size_t i = hash & mask;
      while (bigger[i] != 0) i = (i + 1) & mask;
      bigger[i] = slotOf(hash, ref);
    });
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

uint32_t StringTable::intern(std::string_view text, uint64_t hash, std::string_view* kept) {
  const unsigned shardIndex = static_cast<unsigned>(hash >> (64 - kShardBits));
  Shard& shard = (*shards_)[shardIndex];
  std::lock_guard<std::mutex> hold(shard.lock);
  return internLocked(shard, shardIndex, text, hash, kept);
}

void StringTable::internAll(const std::string_view* texts, size_t n, uint32_t* ids) {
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
      // text its slot points to.
      constexpr uint32_t kSlotAhead = 8, kTextAhead = 4;
      const size_t mask = shard.slots.size() - 1;
      if (k + kSlotAhead < start[s + 1]) {
        __builtin_prefetch(&shard.slots[hashes[order[k + kSlotAhead]] & mask]);
      }
      if (k + kTextAhead < start[s + 1]) {
        const uint64_t hash = hashes[order[k + kTextAhead]];
        const Slot slot = shard.slots[hash & mask];
        if (slot != 0 && sameTag(slot, hash)) __builtin_prefetch(shard.arena.at(refOf(slot)));
      }
      const uint32_t i = order[k];
      ids[i] = internLocked(shard, s, texts[i], hashes[i], nullptr);
    }
  }
}

uint32_t StringTable::internLocked(Shard& shard, unsigned shardIndex, std::string_view text,
                                   uint64_t hash, std::string_view* kept) {
  const size_t mask = shard.slots.size() - 1;
  size_t i = hash & mask;
  for (; shard.slots[i] != 0; i = (i + 1) & mask) {
    const Slot s = shard.slots[i];
    if (!sameTag(s, hash)) continue;
    const char* head = shard.arena.at(refOf(s));
    if (lengthOf(head) == text.size() &&
        (text.empty() || std::memcmp(head + kHead, text.data(), text.size()) == 0)) {
      if (kept) *kept = std::string_view(head + kHead, text.size());
      return (shardIndex << kLocalBits) | localOf(head);
    }
  }
  const size_t local = shard.count.load(std::memory_order_relaxed);
  if (local + 1 >= kLocalMask || text.size() > kMaxText) return kFull;
  const uint32_t ref = shard.arena.add(text, static_cast<uint32_t>(local), bytes_);
  if (ref == Arena::kNone) return kFull;
  shard.slots[i] = slotOf(hash, ref);
  // Counted per shard, under its lock: one counter for all would bounce between the threads.
  shard.count.store(local + 1, std::memory_order_relaxed);
  if (kept) *kept = std::string_view(shard.arena.at(ref) + kHead, text.size());
  // Linear probing stays short below 70% load.
  if ((local + 1) * 10 > shard.slots.size() * 7) shard.grow(bytes_);
  return (shardIndex << kLocalBits) | static_cast<uint32_t>(local);
}

void StringTable::rank(unsigned threads, size_t itemBytes) {
  threads = std::max(1u, threads);
  shardBase_.assign(kShards, 0);
  size_t n = 0;
  for (unsigned s = 0; s < kShards; ++s) {
    shardBase_[s] = n;
    n += (*shards_)[s].count.load(std::memory_order_relaxed);
  }
  // Interning is over: the slots are of no more use. The texts are counted by bucket, each
  // thread over shards of its own (the same shards in every walk below).
  constexpr size_t kBuckets = 65536;
  std::vector<std::vector<uint32_t>> counts(threads, std::vector<uint32_t>(kBuckets, 0));
  std::atomic<size_t> slotBytes{0};
  runOnThreads(threads, [&](unsigned t) {
    for (unsigned s = t; s < kShards; s += threads) {
      Shard& shard = (*shards_)[s];
      slotBytes.fetch_add(shard.slots.size() * sizeof(Slot), std::memory_order_relaxed);
      std::vector<Slot>().swap(shard.slots);
      shard.arena.forEach([&](const char* text, size_t length, uint32_t) {
        ++counts[t][textBucketOf(std::string_view(text, length))];
      });
    }
  });
  std::vector<size_t> inBucket(kBuckets, 0);
  for (const auto& c : counts) {
    for (size_t b = 0; b < kBuckets; ++b) inBucket[b] += c[b];
  }
  rankOfDense_.assign(n, 0);
  sorted_.assign(n, nullptr);
  // The buckets sorted a run of them at a time, their items within `itemBytes`. The arena
  // holds a shard's texts in the order of their local ids.
  const size_t most = std::max<size_t>(1, itemBytes / sizeof(TextItem));
  size_t ranked = 0;
  for (size_t first = 0; first < kBuckets;) {
    size_t last = first, count = 0;
    while (last < kBuckets && (count == 0 || count + inBucket[last] <= most)) {
      count += inBucket[last++];
    }
    // Where each thread's texts of each bucket go: bucket-major, thread-minor.
    std::vector<size_t> bucketStart(last - first + 1, 0);
    std::vector<std::vector<size_t>> at(threads, std::vector<size_t>(last - first));
    size_t place = 0;
    for (size_t b = first; b < last; ++b) {
      bucketStart[b - first] = place;
      for (unsigned t = 0; t < threads; ++t) {
        at[t][b - first] = place;
        place += counts[t][b];
      }
    }
    bucketStart[last - first] = place;
    std::vector<TextItem> items(count);
    runOnThreads(threads, [&](unsigned t) {
      for (unsigned s = t; s < kShards; s += threads) {
        size_t index = shardBase_[s];
        (*shards_)[s].arena.forEach([&](const char* text, size_t length, uint32_t) {
          const std::string_view view(text, length);
          const size_t b = textBucketOf(view);
          if (b >= first && b < last) {
            items[at[t][b - first]++] = makeTextItem(view, static_cast<uint32_t>(index));
          }
          ++index;
        });
      }
    });
    std::atomic<size_t> next{0};
    runOnThreads(threads, [&](unsigned) {
      for (size_t b; (b = next.fetch_add(1)) < last - first;) {
        sortTextBucket(items.data() + bucketStart[b], items.data() + bucketStart[b + 1]);
      }
    });
    forSlices(count, threads, [&](size_t begin, size_t end) {
      for (size_t r = begin; r < end; ++r) {
        rankOfDense_[items[r].index] = static_cast<uint32_t>(ranked + r);
        sorted_[ranked + r] = items[r].text;
      }
    });
    ranked += count;
    first = last;
  }
  bytes_.fetch_sub(slotBytes.load(), std::memory_order_relaxed);
  bytes_.fetch_add(n * (sizeof(uint32_t) + sizeof(const char*)), std::memory_order_relaxed);
}

void StringTable::freeTexts() {
  size_t freed = sorted_.size() * sizeof(const char*);
  std::vector<const char*>().swap(sorted_);
  for (Shard& shard : *shards_) {
    freed += shard.arena.bytes();
    shard.arena.clear();
  }
  bytes_.fetch_sub(freed, std::memory_order_relaxed);
}

size_t StringTable::size() const {
  size_t n = 0;
  for (const auto& s : *shards_) n += s.count.load(std::memory_order_relaxed);
  return n;
}
