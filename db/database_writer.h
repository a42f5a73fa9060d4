// Writes `clueptrs`, `cluedata` and `longs`: `encodeDatabase` turns any layout, also an odd one
// the builder would never make, into the file bytes. (The builder makes its layouts in
// tools/builder/record_layout.h; tests make theirs from plain records with
// tests/support/database_layout.h.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One 16-byte record as stored in `cluedata`.
struct StoredRecord {
  uint32_t entryIndex = 0;
  uint16_t useCount = 0;
  uint16_t difficultySum = 0;
  int16_t year = 0;  // full year, 0 = unknown
  uint8_t themeMark = 0;
  int8_t publisherIndex = 0;
  uint32_t clueIndex = 0;
};

// Writes the 16 little-endian bytes of `record` to `out`.
void encodeStoredRecord(const StoredRecord& record, unsigned char* out);

// The database exactly as it will be written.
struct DatabaseLayout {
  struct EntryBlock {
    std::string key;     // written as the block key
    size_t firstRecord;  // index into `records` where the block's records start
  };
  std::vector<std::string> entries;               // by entry index
  std::vector<std::string> clueTexts;             // by clue index
  std::vector<std::vector<int32_t>> clueAnswers;  // by clue index: (entry index << 1) | mark
  std::vector<StoredRecord> records;              // in file order
  std::vector<EntryBlock> entryBlocks;            // in file order; each block runs to the next one
  std::vector<uint32_t> publishers;               // publisher indices listed in `clueptrs`
};

struct EncodedDatabase {
  std::string clueptrs;
  std::string cluedata;
  std::string clueoffsets;  // the optional clue offset index (db/clue_offsets.h); "" for none
  std::string keyindex;     // the optional key index (db/key_index.h); "" for none
};

// Encodes a layout, with its clue offset index and its key index. Texts longer than 255 bytes
// are cut to 255.
EncodedDatabase encodeDatabase(const DatabaseLayout& layout);

struct LayoutOptions {
  // An entry block is closed at the first entry boundary after this many records.
  size_t recordsPerBlock = 4096;
};

// The text of a `longs` file for the given groups: one "id word" line per member.
std::string encodeThemeGroups(const std::vector<std::vector<std::string>>& wordsOfGroup);

// Writes `clueptrs`, `cluedata`, `clueoffsets` and `keyindex` (each index when there is one;
// and `longs` when `longs` is not null) into `dir`.
// Returns false when a file cannot be written completely.
bool writeDatabaseFiles(const std::string& dir, const EncodedDatabase& files,
                        const std::string* longs = nullptr);
