#include "db/database_index.h"

#include <algorithm>
#include <iterator>

#include "base/wire.h"

namespace {

// Reads fields from an index held in memory; every read past the end fails and reads nothing.
class IndexCursor {
 public:
  explicit IndexCursor(const std::string& bytes) : bytes_(bytes) {}
  size_t remaining() const { return bytes_.size() - pos_; }
  bool le32(uint32_t& v) {
    if (remaining() < 4) return false;
    v = wire::le32(reinterpret_cast<const unsigned char*>(bytes_.data() + pos_));
    pos_ += 4;
    return true;
  }
  bool shortString(std::string& s) {
    if (remaining() < 1) return false;
    const size_t n = static_cast<unsigned char>(bytes_[pos_]);
    // The length byte counts too: a 3-letter key needs 4 bytes, and a refused string leaves the
    // position unmoved.
    if (remaining() < 1 + n) return false;
    s.assign(bytes_, pos_ + 1, n);
    pos_ += 1 + n;
    return true;
  }

 private:
  const std::string& bytes_;
  size_t pos_ = 0;
};

// A key given twice keeps its later offset: sort stably, then keep the last of each run. A
// normal index lists the keys ascending already.
void keepLastOfEachKey(std::vector<IndexedEntryBlock>& blocks) {
  const auto byKey = [](const IndexedEntryBlock& a, const IndexedEntryBlock& b) {
    return a.key < b.key;
  };
  if (!std::is_sorted(blocks.begin(), blocks.end(), byKey)) {
    std::stable_sort(blocks.begin(), blocks.end(), byKey);
  }
  auto out = blocks.begin();
  for (auto it = blocks.begin(); it != blocks.end(); ++it) {
    // Keys A:10, B:20, A:30 sort to A:10, A:30, B:20; A:10 is skipped here, leaving A:30, B:20.
    if (std::next(it) != blocks.end() && std::next(it)->key == it->key) continue;
    if (out != it) *out = std::move(*it);
    ++out;
  }
  blocks.erase(out, blocks.end());
}

}  // namespace

DatabaseIndex readDatabaseIndex(const std::string& bytes) {
  DatabaseIndex index;
  index.size = bytes.size();
  IndexCursor in(bytes);
  uint32_t v, count;
  if (!in.le32(v)) return index;
  index.clueSectionOffset = static_cast<int32_t>(v);
  if (!in.le32(v)) return index;

  if (!in.le32(count)) return index;
  for (uint32_t k = 0; k < count; ++k) {
    if (!in.le32(v)) return index;
    index.publishers.insert(v);
  }

  if (!in.le32(count)) return index;
  // The count is unchecked file data, so the bytes left cap the reservation.
  index.clueBlockOffsets.reserve(std::min<size_t>(count, in.remaining() / 4));
  for (uint32_t k = 0; k < count; ++k) {
    if (!in.le32(v)) return index;
    index.clueBlockOffsets.push_back(static_cast<int32_t>(v));
  }

  if (!in.le32(count)) return index;
  // An entry block takes at least 5 bytes: a length byte and an offset.
  index.entryBlocks.reserve(std::min<size_t>(count, in.remaining() / 5));
  // Breaking out below, instead of returning, still gets the partial list sorted.
  index.complete = true;
  for (uint32_t k = 0; k < count; ++k) {
    IndexedEntryBlock b{{}, 0};
    if (!in.shortString(b.key) || !in.le32(v)) {
      index.complete = false;
      break;
    }
    b.offset = static_cast<int32_t>(v);
    index.entryBlocks.push_back(std::move(b));
  }
  keepLastOfEachKey(index.entryBlocks);
  return index;
}
