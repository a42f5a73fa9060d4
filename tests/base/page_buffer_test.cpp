// The database's own memory: mapped buffers come zero-filled and move without copying.
#include "base/page_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>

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

}  // namespace
