// Byte sources for the database tests: one that counts the reads reaching it, and that can
// refuse to lend views, so that the loader's read-into-memory path is tested as well as the
// in-place one.
#pragma once

#include <memory>
#include <string>

#include "db/byte_source.h"
#include "db/clue_database.h"
#include "db/database_writer.h"

namespace dbtest {

class CountingSource : public ByteSource {
 public:
  CountingSource(std::string bytes, bool lendsViews)
      : inner_(memorySource(std::move(bytes))), lendsViews_(lendsViews) {}
  size_t readAt(uint64_t offset, void* buf, size_t n) override {
    ++reads;
    return inner_->readAt(offset, buf, n);
  }
  uint64_t size() override { return inner_->size(); }
  std::string_view view(uint64_t offset, size_t n) override {
    return lendsViews_ ? inner_->view(offset, n) : std::string_view();
  }
  int reads = 0;

 private:
  std::unique_ptr<ByteSource> inner_;
  bool lendsViews_;
};

// Loads encoded files, with `cluedata` lent in place or only read, and with their key index
// when `keyIndex`. Returns the data source.
inline CountingSource* load(ClueDatabase& db, const EncodedDatabase& files, bool lendsViews,
                            bool keyIndex = false) {
  auto data = std::make_unique<CountingSource>(files.cluedata, lendsViews);
  CountingSource* raw = data.get();
  auto index = memorySource(files.clueptrs);
  db.load(*index, std::move(data), {}, keyIndex ? memorySource(files.keyindex) : nullptr);
  return raw;
}

}  // namespace dbtest
