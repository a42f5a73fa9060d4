// Bytes after the last entry block's records: a `cluedata` padded with zeros (which read as
// records of entry 0) or with records of entries outside the last block. The last block ends at
// the first record outside its entries, so lookups give what the unpadded file gives and read
// no more than a block's piece, however long the padding.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "db/byte_source.h"
#include "db/clue_database.h"
#include "db/database_writer.h"
#include "tests/support/testutil.h"

namespace {

// A file source that counts the bytes read through it.
class CountedFile : public ByteSource {
 public:
  explicit CountedFile(std::unique_ptr<ByteSource> file) : file_(std::move(file)) {}
  size_t readAt(uint64_t offset, void* buf, size_t n) override {
    const size_t got = file_->readAt(offset, buf, n);
    *bytes += got;
    return got;
  }
  uint64_t size() override { return file_->size(); }
  std::shared_ptr<uint64_t> bytes = std::make_shared<uint64_t>(0);

 private:
  std::unique_ptr<ByteSource> file_;
};

std::vector<std::vector<uint16_t>> usesOfEveryKey(ClueDatabase& db) {
  std::vector<std::vector<uint16_t>> uses;
  for (size_t p = 0; p < db.keyCount(); ++p) {
    uses.emplace_back();
    for (const ClueEntry& c : db.cluesOfEntry(db.key(p)).list())
      uses.back().push_back(c.useCount());
  }
  return uses;
}

TEST(TrailingBytes, TheLastBlockEndsAtTheFirstRecordOutsideItsEntries) {
  std::vector<DatabaseRecord> records;
  for (int e = 0; e < 30; ++e) {
    for (int c = 0; c < 5; ++c) {
      records.push_back(testutil::TestRecord("WORD" + std::to_string(100 + e), "Clue")
                            .uses(static_cast<uint16_t>(1 + e + c)));
    }
  }
  LayoutOptions options;
  options.recordsPerBlock = 40;
  const EncodedDatabase files = encodeDatabase(layoutDatabase(records, options));
  // A record of the first entry, which lies in the first block, not the last.
  const std::string strayRecord = files.cluedata.substr(files.cluedata.size() - 16 * 150, 16);

  const struct {
    const char* padding;
    std::string bytes;  // appended to cluedata
    uint64_t sparse;    // zeros appended without writing them
  } cases[] = {
      {"none", "", 0},
      {"a GiB of zeros", "", uint64_t{1} << 30},
      {"a record of the first entry, then zeros", strayRecord, uint64_t{1} << 30},
  };
  std::vector<std::vector<uint16_t>> expected;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.padding);
    testutil::TempDir dir;
    EncodedDatabase padded = files;
    padded.cluedata += c.bytes;
    ASSERT_TRUE(writeDatabaseFiles(dir.path(), padded));
    if (c.sparse > 0) {
      ASSERT_EQ(truncate(dir.file("cluedata").c_str(),
                         static_cast<off_t>(padded.cluedata.size() + c.sparse)),
                0);
    }
    auto index = openFileSource(dir.file("clueptrs"));
    auto data = std::make_unique<CountedFile>(openFileSource(dir.file("cluedata")));
    const std::shared_ptr<uint64_t> bytes = data->bytes;
    ClueDatabase db;
    EXPECT_TRUE(db.load(*index, std::move(data), {}).ok());
    const std::vector<std::vector<uint16_t>> uses = usesOfEveryKey(db);
    if (expected.empty()) expected = uses;
    EXPECT_EQ(uses, expected);
    // The whole unpadded file and one block's piece of the padding at most.
    EXPECT_LT(*bytes, files.cluedata.size() + (uint64_t{2} << 20));
  }
  ASSERT_EQ(expected.size(), 30u);
  EXPECT_EQ(expected.back(), (std::vector<uint16_t>{30, 31, 32, 33, 34}));
}

}  // namespace
