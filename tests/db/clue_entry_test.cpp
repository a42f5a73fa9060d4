// The rules that turn a 16-byte stored record into a ClueEntry, and the stored byte layout.
#include "db/clue_entry.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "db/database_writer.h"

namespace {

struct Stored {
  uint32_t entry;
  uint16_t uses;
  uint16_t difficulty;
  uint16_t year;
  uint8_t theme;
  uint8_t publisher;
  uint32_t clue;
};

// Built byte by byte here rather than with the writer, so a fault in either shows on its own.
std::array<unsigned char, 16> bytesOf(const Stored& s) {
  std::array<unsigned char, 16> b{};
  for (int k = 0; k < 4; ++k) b[k] = static_cast<unsigned char>(s.entry >> (8 * k));
  b[4] = s.uses & 0xFF, b[5] = s.uses >> 8;
  b[6] = s.difficulty & 0xFF, b[7] = s.difficulty >> 8;
  b[8] = s.year & 0xFF, b[9] = s.year >> 8;
  b[10] = s.theme;
  b[11] = s.publisher;
  for (int k = 0; k < 4; ++k) b[12 + k] = static_cast<unsigned char>(s.clue >> (8 * k));
  return b;
}

struct Expected {
  int16_t useCount;
  int16_t difficultySum;
  uint32_t entryIndex;
  int8_t yearCode;
  bool theme;
  uint32_t clueIndex;
  int8_t publisher;
};

TEST(MakeClueEntry, FieldRules) {
  const struct {
    const char* name;
    Stored in;
    Expected out;
  } cases[] = {
      {"plain record", {7, 3, 9, 2008, 0, 10, 42}, {3, 9, 7, 108, false, 42, 10}},
      {"year 1999", {0, 1, 1, 1999, 0, 7, 0}, {1, 1, 0, 99, false, 0, 7}},
      {"year 1900", {0, 1, 1, 1900, 0, 7, 0}, {1, 1, 0, 0, false, 0, 7}},
      {"year 2027 is the last known", {0, 1, 1, 2027, 0, 7, 0}, {1, 1, 0, 127, false, 0, 7}},
      {"year 2028 wraps negative", {0, 1, 1, 2028, 0, 7, 0}, {1, 1, 0, -128, false, 0, 7}},
      {"year 0 is unknown", {0, 1, 1, 0, 0, 7, 0}, {1, 1, 0, -1, false, 0, 7}},
      {"unk loses its difficulty", {5, 3, 9, 2001, 0, 16, 1}, {3, 0, 5, 101, false, 1, 16}},
      {"Thesaurus keeps its difficulty", {5, 3, 9, 2001, 0, 17, 1}, {3, 9, 5, 101, false, 1, 17}},
      {"entry index keeps 23 bits", {(1u << 23) + 5, 1, 0, 0, 0, 0, 0}, {1, 0, 5, -1, false, 0, 0}},
      {"all entry bits set",
       {0xFFFFFFFF, 1, 0, 2000, 0, 0, 0},
       {1, 0, (1u << 23) - 1, 100, false, 0, 0}},
      {"clue index keeps 24 bits", {0, 1, 0, 0, 0, 0, (1u << 24) + 7}, {1, 0, 0, -1, false, 7, 0}},
      {"all clue bits set",
       {0, 1, 0, 0, 0, 3, 0xFFFFFFFF},
       {1, 0, 0, -1, false, (1u << 24) - 1, 3}},
      {"theme mark 1", {0, 1, 0, 0, 1, 0, 0}, {1, 0, 0, -1, true, 0, 0}},
      {"theme mark 2", {0, 1, 0, 0, 2, 0, 0}, {1, 0, 0, -1, true, 0, 0}},
      {"theme mark 255",
       {(1u << 23) - 1, 1, 0, 2027, 255, 0, 0},
       {1, 0, (1u << 23) - 1, 127, true, 0, 0}},
      {"publisher byte is signed", {0, 1, 4, 0, 0, 0xFF, 0}, {1, 4, 0, -1, false, 0, -1}},
      {"publisher byte 0x80", {0, 1, 4, 0, 0, 0x80, 0}, {1, 4, 0, -1, false, 0, -128}},
      {"counts keep all 16 bits",
       {0, 0xFFFF, 0x8001, 0, 0, 3, 0},
       {-1, -32767, 0, -1, false, 0, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bytes = bytesOf(c.in);
    const ClueEntry e = makeClueEntry(bytes.data());
    EXPECT_EQ(e.useCount(), c.out.useCount);
    EXPECT_EQ(e.difficultySum(), c.out.difficultySum);
    EXPECT_EQ(e.entryIndex(), c.out.entryIndex);
    EXPECT_EQ(e.yearCode(), c.out.yearCode);
    EXPECT_EQ(e.isThemeEntry(), c.out.theme);
    EXPECT_EQ(e.clueIndex(), c.out.clueIndex);
    EXPECT_EQ(e.publisherIndex(), c.out.publisher);
  }
}

TEST(EncodeStoredRecord, WritesTheLittleEndianLayout) {
  StoredRecord r;
  r.entryIndex = 0x01020304;
  r.useCount = 0x0506;
  r.difficultySum = 0x0708;
  r.year = 2008;  // 0x07D8
  r.themeMark = 3;
  r.publisherIndex = -2;
  r.clueIndex = 0x0A0B0C0D;
  std::array<unsigned char, 16> out{};
  encodeStoredRecord(r, out.data());
  const std::array<unsigned char, 16> expected = {4,    3,    2, 1,    6,    5,    8,    7,
                                                  0xD8, 0x07, 3, 0xFE, 0x0D, 0x0C, 0x0B, 0x0A};
  EXPECT_EQ(out, expected);
}

}  // namespace
