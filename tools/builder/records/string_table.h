// Interning of the builder's texts (entry words, clue texts, puzzle ids) into integer ids from
// many threads at once, and their ranking in byte order once all are in. Ids are small and
// records are sorted by them instead of by the texts. A table holds millions of texts, so it
// keeps them compactly: each copied once, with a 5-byte head, and found through slots of four
// bytes (about 13 bytes a text besides its own while interning, 25 once ranked).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class StringTable {
 public:
  // Returned by intern when the table holds as many texts as it can.
  static constexpr uint32_t kFull = UINT32_MAX;
  // The longest text a table takes.
  static constexpr size_t kMaxText = 65535;

  StringTable();
  ~StringTable();
  StringTable(const StringTable&) = delete;
  StringTable& operator=(const StringTable&) = delete;

  // Thread-safe until rank(). The id of `text` (at most kMaxText bytes), adding a copy of it
  // when new; kFull when it is new and the table is full (about 16 million texts, or 63 MiB of
  // them, in one of its 256 shards). Ids are not dense and not ordered; they are only good for
  // rankOf.
  uint32_t intern(std::string_view text) { return intern(text, hashOf(text)); }
  // The same with the text's hashOf() already at hand; `kept`, when given, is set to the table's
  // copy of the text, valid for the table's lifetime.
  uint32_t intern(std::string_view text, uint64_t hash, std::string_view* kept = nullptr);
  static uint64_t hashOf(std::string_view text);
  // The ids of `n` texts at once, into `ids` (kFull for a text that did not fit), each shard's
  // texts under one taking of its lock: much faster than one intern call a text when the texts
  // are many and their table large. Thread-safe until rank(), as intern is.
  void internAll(const std::string_view* texts, size_t n, uint32_t* ids);

  // Number of distinct texts interned so far. Thread-safe.
  size_t size() const;
  // About how many bytes the table holds (its slots, the texts, and once ranked the ranks).
  // Thread-safe.
  size_t bytes() const { return bytes_.load(std::memory_order_relaxed); }

  // Ends interning: sorts the texts in byte order (and frees what only interning needs), on
  // `threads` threads. The sorting takes 24 bytes a text, at most about `itemBytes` at once
  // (texts that share their first two bytes are sorted together, however many). Call once,
  // from one thread.
  void rank(unsigned threads, size_t itemBytes = SIZE_MAX);

  // After rank(): the position of a text in byte order (0 = smallest) by its id, and the text
  // at a position (not after freeTexts()).
  uint32_t rankOf(uint32_t id) const {
    return rankOfDense_[shardBase_[id >> kLocalBits] + (id & kLocalMask)];
  }
  std::string_view textOfRank(uint32_t rank) const {
    const char* text = sorted_[rank];
    uint16_t length;
    std::memcpy(&length, text - sizeof length, sizeof length);
    return {text, length};
  }
  // Has the text at a position fetched meanwhile, for a walk that reads it soon: texts in rank
  // order lie all over the memory.
  void prefetchRank(uint32_t rank) const { __builtin_prefetch(sorted_[rank] - 2); }
  // fn(text) for the texts at positions [first, end), in order, each fetched some places ahead.
  template <typename Fn>
  void forEachOfRanks(size_t first, size_t end, Fn fn) const {
    constexpr size_t kAhead = 16;
    for (size_t r = first; r < end; ++r) {
      if (r + kAhead < end) prefetchRank(static_cast<uint32_t>(r + kAhead));
      fn(textOfRank(static_cast<uint32_t>(r)));
    }
  }

  // After rank(): frees the texts (kept elsewhere, as StoredTexts does), keeping their ranks.
  void freeTexts();

 private:
  static constexpr unsigned kShardBits = 8;
  static constexpr unsigned kShards = 1u << kShardBits;
  static constexpr unsigned kLocalBits = 24;
  static constexpr uint32_t kLocalMask = (1u << kLocalBits) - 1;
  struct Shard;
  // intern's work in a shard whose lock the caller holds.
  uint32_t internLocked(Shard& shard, unsigned shardIndex, std::string_view text, uint64_t hash,
                        std::string_view* kept);

  std::unique_ptr<std::array<Shard, kShards>> shards_;
  std::atomic<size_t> bytes_{0};
  std::vector<size_t> shardBase_;
  std::vector<uint32_t> rankOfDense_;
  std::vector<const char*> sorted_;  // each text, its length in the two bytes before it
};
