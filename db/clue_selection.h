// Which clue texts of a database passed one test, by clue index: what a search over many entries
// with clue-text filters works from, having tested each text once instead of once per record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ClueTextSelection {
 public:
  ClueTextSelection() = default;
  // `count` clue indices, none passing yet; indices at or past it pass when `outsidePasses`
  // (their text reads as empty).
  ClueTextSelection(uint32_t count, bool outsidePasses)
      : bits_((size_t{count} + 63) / 64, 0), count_(count), outside_(outsidePasses) {}

  // Marks one index below the count; indices of different 64-bit words may be marked from
  // different threads at once.
  void mark(uint32_t clueIndex) { bits_[clueIndex >> 6] |= uint64_t{1} << (clueIndex & 63); }
  bool passes(uint32_t clueIndex) const {
    if (clueIndex >= count_) return outside_;
    return (bits_[clueIndex >> 6] >> (clueIndex & 63)) & 1;
  }
  uint32_t count() const { return count_; }
  // The marks of indices 64w to 64w + 63 (bit i for index 64w + i), w below (count() + 63) / 64.
  uint64_t word(size_t w) const { return bits_[w]; }

 private:
  std::vector<uint64_t> bits_;
  uint32_t count_ = 0;
  bool outside_ = false;
};
