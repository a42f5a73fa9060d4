// The database's own memory: mapped buffers come zero-filled and move without copying; arena
// blocks are aligned, zero-filled, never overlap and never move.
#include "base/page_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace {

bool allZero(const char* p, size_t n) {
  return std::all_of(p, p + n, [](char c) { return c == 0; });
}

TEST(PageBuffer, ZeroFilledAtEverySize) {
  for (size_t bytes : {size_t{1}, size_t{4095}, size_t{4097}, size_t{1} << 20,
                       (size_t{3} << 20) + 5, (size_t{7} << 20) / 2}) {
    SCOPED_TRACE(bytes);
    PageBuffer b(bytes);
    ASSERT_NE(b.data(), nullptr);
    EXPECT_EQ(b.size(), bytes);
    EXPECT_TRUE(allZero(b.data(), bytes));
    std::memset(b.data(), 0x5A, bytes);  // every byte is writable
  }
  EXPECT_EQ(PageBuffer(0).data(), nullptr);
}

TEST(PageBuffer, MovesKeepTheBytes) {
  PageBuffer a(10000);
  std::memcpy(a.data(), "wordlode", 8);
  const char* where = a.data();
  PageBuffer b(std::move(a));
  EXPECT_EQ(a.data(), nullptr);
  EXPECT_EQ(b.data(), where);
  PageBuffer c(50);
  c = std::move(b);
  EXPECT_EQ(c.data(), where);
  EXPECT_EQ(std::memcmp(c.data(), "wordlode", 8), 0);
  EXPECT_EQ(c.size(), 10000u);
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
      char* p = arena.allocate(size);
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

}  // namespace
