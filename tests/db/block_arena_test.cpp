// The arena that keeps the blocks read: allocations are aligned, zero-filled, never overlap and
// never move while their piece is held; pieces are dropped oldest first, each naming the blocks
// that hold memory in it, and what the arena holds is counted.
#include "db/block_arena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

bool allZero(const char* p, size_t n) {
  return std::all_of(p, p + n, [](char c) { return c == 0; });
}

TEST(BlockArena, BlocksAreAlignedSeparateAndStay) {
  // Also with a chunk faulted in ahead by a thread of its own.
  for (const bool prepared : {false, true}) {
    SCOPED_TRACE(prepared ? "first chunk prepared" : "fresh arena");
    BlockArena arena;
    if (prepared) {
      arena.prepareChunks(2);
      // Most likely long enough for the chunk to be ready, so that it is the one handed out.
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    struct Block {
      char* at;
      size_t size;
    };
    std::vector<Block> blocks;
    // Small blocks fill shared chunks; blocks over half a chunk get memory of their own.
    for (size_t size : {1, 3, 16, 1000, 40000, 1200000, 7, 3000000, 65536, 0, 900000, 1500000}) {
      uint32_t piece = 0;
      char* p = arena.allocate(size, {ArenaOwner::ClueBlock, 1}, piece);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u) << size;
      EXPECT_TRUE(allZero(p, size)) << size;
      std::memset(p, static_cast<int>(blocks.size() + 1), size);
      blocks.push_back({p, size});
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(std::all_of(blocks[i].at, blocks[i].at + blocks[i].size,
                              [&](char c) { return c == static_cast<char>(i + 1); }));
    }
  }
}

TEST(BlockArena, DropsPiecesOldestFirstNamingTheirOwners) {
  BlockArena arena;
  arena.setChunkSize(8192);
  // Allocations of 3,000 bytes share chunks of 8 KiB two at a time; the fifth, of 100,000 bytes,
  // gets a piece of its own.
  struct Made {
    ArenaOwner owner;
    uint32_t piece;
  };
  std::vector<Made> made;
  for (uint32_t k = 0; k < 9; ++k) {
    uint32_t piece = 0;
    const ArenaOwner owner{k % 2 ? ArenaOwner::EntryBlock : ArenaOwner::ClueBlock, k};
    const size_t bytes = k == 4 ? 100000 : 3000;
    std::memset(arena.allocate(bytes, owner, piece), 1, bytes);
    made.push_back({owner, piece});
  }
  const std::vector<uint32_t> pieces = {1, 1, 2, 2, 3, 4, 4, 5, 5};
  for (size_t k = 0; k < made.size(); ++k) EXPECT_EQ(made[k].piece, pieces[k]) << k;
  uint64_t held = arena.bytesHeld();
  EXPECT_EQ(held, 4 * 8192u + 102400u);  // the large piece in whole pages
  std::vector<Made> told;
  while (arena.dropOldest([&](ArenaOwner owner, uint32_t piece) {
    told.push_back({owner, piece});
  })) {
    EXPECT_LT(arena.bytesHeld(), held);
    held = arena.bytesHeld();
  }
  ASSERT_EQ(told.size(), made.size());
  for (size_t k = 0; k < made.size(); ++k) {
    EXPECT_TRUE(told[k].owner == made[k].owner) << k;
    EXPECT_EQ(told[k].piece, made[k].piece) << k;
  }
  EXPECT_EQ(arena.bytesHeld(), 0u);
  EXPECT_FALSE(arena.dropOldest([](ArenaOwner, uint32_t) { ADD_FAILURE(); }));
  // Allocating goes on in fresh pieces.
  uint32_t piece = 0;
  EXPECT_NE(arena.allocate(10, {ArenaOwner::ClueBlock, 0}, piece), nullptr);
  EXPECT_EQ(piece, 6u);
}

}  // namespace
