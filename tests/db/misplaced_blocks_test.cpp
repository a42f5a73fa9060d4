// Blocks that the index places where their bytes are not, as a faulty builder or a damaged copy
// leaves them: a clue section cut short with the records moved up behind the cut, a block start
// inside a clue or a record. Each
// damaged block reads as absent and is reported as out of place, every sound block answers as
// before, and reading everything keeps no more memory than the sound database does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/wire.h"
#include "db/clue_database.h"
#include "db/clue_offsets.h"
#include "db/database_writer.h"
#include "tests/support/testutil.h"

namespace {

uint32_t le32At(const std::string& bytes, size_t at) {
  return wire::le32(reinterpret_cast<const unsigned char*>(bytes.data() + at));
}
void putLe32At(std::string& bytes, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<char>(v >> (8 * k));
}

// 300 entries of 30 records, each with a clue text of its own: nine clue blocks, then about 45
// entry blocks. The records have no difficulty, as the open data's have none, and most a year.
EncodedDatabase soundDatabase() {
  std::vector<DatabaseRecord> records;
  for (int e = 0; e < 300; ++e) {
    for (int c = 0; c < 30; ++c) {
      const int n = e * 30 + c;
      records.push_back(testutil::TestRecord("E" + std::to_string(1000 + e),
                                             "clue " + std::to_string(10000 + n) +
                                                 std::string(static_cast<size_t>(n % 23), 'x'))
                            .uses(static_cast<uint16_t>(1 + n % 3))
                            .year(static_cast<int16_t>(n % 5 == 0 ? 0 : 1990 + n % 30))
                            .publisher(static_cast<int8_t>(n % 18)));
    }
  }
  LayoutOptions options;
  options.recordsPerBlock = 200;
  return encodeDatabase(layoutDatabase(records, options));
}

// Where the fields of an index lie.
struct IndexFields {
  size_t clueBlocksAt;   // the first clue block offset
  size_t entryBlocksAt;  // the first entry block's key
};

IndexFields fieldsOf(const std::string& clueptrs) {
  IndexFields f;
  size_t at = 8;
  at += 4 + 4 * size_t{le32At(clueptrs, at)};
  f.clueBlocksAt = at + 4;
  f.entryBlocksAt = at + 4 + 4 * size_t{le32At(clueptrs, at)} + 4;
  return f;
}

// The offset fields of the entry blocks, in index order, and the blocks' keys beside them.
std::vector<size_t> entryOffsetFields(const std::string& clueptrs,
                                      std::vector<std::string>* keys = nullptr) {
  size_t at = fieldsOf(clueptrs).entryBlocksAt;
  std::vector<size_t> fields(le32At(clueptrs, at - 4));
  for (size_t& field : fields) {
    const size_t length = static_cast<unsigned char>(clueptrs[at]);
    if (keys) keys->push_back(clueptrs.substr(at + 1, length));
    field = at + 1 + length;
    at = field + 4;
  }
  return fields;
}

uint32_t clueBlockAt(const std::string& clueptrs, size_t k) {
  return le32At(clueptrs, fieldsOf(clueptrs).clueBlocksAt + 4 * k);
}
uint32_t entryBlockAt(const std::string& clueptrs, size_t k) {
  return le32At(clueptrs, entryOffsetFields(clueptrs)[k]);
}

// Gives the clue offset index the header of the files beside it, as a builder that wrote it
// for them would: their size and the check of their index.
void refitClueOffsets(EncodedDatabase& d) {
  putLe32At(d.clueoffsets, 16, static_cast<uint32_t>(d.cluedata.size()));
  putLe32At(d.clueoffsets, 20, byteCheck(d.clueptrs.data(), d.clueptrs.size()));
}

// The item of clue c in a clue offset index.
size_t clueItemAt(uint32_t c) {
  return kClueOffsetsHeaderSize + size_t{c} * kClueOffsetItemSize;
}

// Loads the files from memory, with their clue offset index when they have one.
void load(ClueDatabase& db, const EncodedDatabase& files) {
  // Small arena pieces, so that what the blocks take is counted closely.
  db.setBlockCacheBound(64 << 10);
  auto index = memorySource(files.clueptrs);
  const LoadStatus status = db.load(*index, memorySource(files.cluedata), {});
  ASSERT_TRUE(status.ok()) << loadFailureLine(status, "test");
  if (!files.clueoffsets.empty()) {
    ASSERT_TRUE(db.useClueOffsets(memorySource(files.clueoffsets)));
  }
}

// Asks for every entry's clues, then for every clue one by one, as listings would.
void readEverything(ClueDatabase& db) {
  for (size_t p = 0; p < db.keyCount(); ++p) db.cluesOfEntry(db.key(p));
  for (uint32_t c = 0; c < db.clueCount(); ++c) db.clue(c);
}

bool among(const std::vector<size_t>& blocks, size_t block) {
  return std::find(blocks.begin(), blocks.end(), block) != blocks.end();
}

// The first entry whose clue list is not the one `whole` gives (empty in the entry blocks
// `absent`, numbered as `blockKeys` lists them), or "" when there is none.
std::string firstWrongEntry(ClueDatabase& db, ClueDatabase& whole,
                            const std::vector<std::string>& blockKeys,
                            const std::vector<size_t>& absent) {
  for (size_t p = 0; p < whole.keyCount(); ++p) {
    const std::string_view key = whole.key(p);
    const size_t block = static_cast<size_t>(
        std::upper_bound(blockKeys.begin(), blockKeys.end(), key) - blockKeys.begin() - 1);
    const std::vector<ClueEntry>& got = db.cluesOfEntry(key).list();
    const std::vector<ClueEntry>& want = whole.cluesOfEntry(key).list();
    const bool right = among(absent, block) ? got.empty()
                                            : got.size() == want.size() &&
                                                  std::memcmp(got.data(), want.data(),
                                                              got.size() * sizeof(ClueEntry)) == 0;
    if (!right) return std::string(key) + ": " + std::to_string(got.size()) + " records";
  }
  return "";
}

// The first clue whose text or answers are not those `whole` gives (empty in the clue blocks
// `absent`), or "" when there is none.
std::string firstWrongClue(ClueDatabase& db, ClueDatabase& whole,
                           const std::vector<size_t>& absent) {
  for (uint32_t c = 0; c < whole.clueCount(); ++c) {
    const ClueView got = db.clue(c);
    const ClueView want = among(absent, c / kClueBlockSize) ? ClueView{} : whole.clue(c);
    if (got.text != want.text || !std::equal(got.answers.begin(), got.answers.end(),
                                             want.answers.begin(), want.answers.end())) {
      return std::to_string(c) + ": " + std::string(got.text);
    }
  }
  return "";
}

struct Case {
  const char* damage;
  std::function<void(EncodedDatabase&)> apply;
  std::vector<size_t> absentClueBlocks;   // ascending
  std::vector<size_t> absentEntryBlocks;  // ascending
  std::string detail;                     // what the fault says
};

TEST(MisplacedBlocks, ReadAsAbsentAndReportedWhileTheSoundOnesAnswer) {
  const EncodedDatabase sound = soundDatabase();
  ClueDatabase whole;
  load(whole, sound);
  ASSERT_EQ(whole.clueCount(), 9000u);
  std::vector<std::string> blockKeys;
  ASSERT_GE(entryOffsetFields(sound.clueptrs, &blockKeys).size(), 40u);
  readEverything(whole);
  ASSERT_TRUE(whole.readFault().ok());
  // What reading everything of the sound files keeps, through their clue offset index and
  // without it.
  uint64_t soundBytes[2];
  for (bool offsets : {false, true}) {
    EncodedDatabase files = sound;
    if (!offsets) files.clueoffsets.clear();
    ClueDatabase db;
    load(db, files);
    readEverything(db);
    soundBytes[offsets] = db.cachedBlockBytes();
  }

  const uint32_t records = entryBlockAt(sound.clueptrs, 0);
  // Inside clue block 6, past its first clues: the clue blocks after it start where records
  // now lie.
  const uint32_t cut = clueBlockAt(sound.clueptrs, 5) + 500;
  const auto at = [](uint64_t n) { return " at byte " + std::to_string(n); };
  const auto from = [](size_t first, size_t end) {
    std::vector<size_t> blocks;
    for (size_t k = first; k < end; ++k) blocks.push_back(k);
    return blocks;
  };

  const Case cases[] = {
      // The clue section ends inside clue block 3 and the records follow at once, the entry
      // blocks listed where they now lie; the clue offset index is the sound one, its last item
      // moved to the cut, so that the items from there on point past the end of the section.
      {"the clue section cut short, the records behind the cut",
       [&](EncodedDatabase& d) {
         d.cluedata = d.cluedata.substr(0, cut) + d.cluedata.substr(records);
         for (size_t field : entryOffsetFields(d.clueptrs)) {
           putLe32At(d.clueptrs, field, le32At(d.clueptrs, field) - (records - cut));
         }
         putLe32At(d.clueoffsets, clueItemAt(9000), cut);
         refitClueOffsets(d);
       },
       from(5, 9),
       {},
       "clue block 6" + at(clueBlockAt(sound.clueptrs, 5)) + " runs into entry block 1" + at(cut)},
      {"a clue block starting 3 bytes into its first clue",
       [&](EncodedDatabase& d) {
         const size_t field = fieldsOf(d.clueptrs).clueBlocksAt + 4 * 4;
         putLe32At(d.clueptrs, field, le32At(d.clueptrs, field) + 3);
         d.clueoffsets.clear();
       },
       {4},
       {},
       "clue block 5" + at(clueBlockAt(sound.clueptrs, 4) + 3) + " runs into clue block 6" +
           at(clueBlockAt(sound.clueptrs, 5))},
      // Which of the two the clues there are is not known.
      {"two clue blocks listed at one offset",
       [&](EncodedDatabase& d) {
         const size_t field = fieldsOf(d.clueptrs).clueBlocksAt + 4 * 2;
         putLe32At(d.clueptrs, field, clueBlockAt(d.clueptrs, 1));
         d.clueoffsets.clear();
       },
       {1, 2},
       {},
       "clue block 2" + at(clueBlockAt(sound.clueptrs, 1)) + " lies on clue block 3"},
      // Read 4 bytes off, each record's use count reads as an entry index of the first block.
      {"the first entry block starting 4 bytes into its first record",
       [&](EncodedDatabase& d) {
         const size_t field = entryOffsetFields(d.clueptrs)[0];
         putLe32At(d.clueptrs, field, le32At(d.clueptrs, field) + 4);
         d.clueoffsets.clear();
       },
       {},
       {0},
       "entry block 1" + at(records + 4) + " runs into entry block 2" +
           at(entryBlockAt(sound.clueptrs, 1))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    EncodedDatabase files = sound;
    c.apply(files);
    ClueDatabase db;
    load(db, files);
    readEverything(db);

    EXPECT_EQ(firstWrongEntry(db, whole, blockKeys, c.absentEntryBlocks), "");
    EXPECT_EQ(firstWrongClue(db, whole, c.absentClueBlocks), "");
    EXPECT_EQ(readFaultLine(db.readFault(), "wordlode-query", "db/cluedata"),
              "wordlode-query: db/cluedata: damaged database, clueptrs and cluedata do not belong "
              "together (" +
                  c.detail + ")\n");
    EXPECT_LE(db.cachedBlockBytes(), soundBytes[!files.clueoffsets.empty()]);
  }
}

}  // namespace
