#include "db/clue_database.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <optional>

#include "db/entry_list.h"
#include "db/page_buffer.h"
#include "db/parallel.h"
#include "db/wire.h"

namespace {

constexpr uint32_t kNoKey = UINT32_MAX;
// Each clue needs at least its length byte and its 4-byte answer count.
constexpr uint64_t kMinClueBytes = 5;
// Waking a thread costs about as much as reading a few dozen blocks, and threads that fill
// fresh memory at the same time slow each other down, so only this many blocks or more are
// handed to each thread.
constexpr size_t kBlocksPerThread = 32;
// The chunks of block memory faulted in ahead while the database loads: one holds the blocks of
// a query reading a few dozen (some 40 KB each in a large database). Two made such queries
// faster still, but one that reads fewer blocks slower, and added 2 MiB to its resident memory.
constexpr unsigned kBlockChunksAhead = 1;
// A block is fetched with one read of at most this many bytes: normally the whole block, which
// runs up to the next offset the index lists. A block running further goes on in chunks.
constexpr size_t kBlockPiece = size_t{1} << 20;

std::string readWhole(ByteSource& source) {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(std::min<uint64_t>(source.size(), 1 << 26)));
  char chunk[1 << 16];
  for (size_t got; (got = source.readAt(bytes.size(), chunk, sizeof chunk)) > 0;) {
    bytes.append(chunk, got);
  }
  return bytes;
}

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
    if (remaining() < 1 + n) return false;
    s.assign(bytes_, pos_ + 1, n);
    pos_ += 1 + n;
    return true;
  }

 private:
  const std::string& bytes_;
  size_t pos_ = 0;
};

// The bytes of a block from its offset on: first the piece already read, then, should the block
// run past it, further chunks from the source. Reads exactly what a sequential reader from the
// same offset would.
class BlockInput {
 public:
  // `end` is the size of the source: nothing lies past it.
  BlockInput(ByteSource& source, uint64_t offset, std::string_view piece, uint64_t end)
      : source_(source),
        offset_(offset),
        piece_(reinterpret_cast<const unsigned char*>(piece.data())),
        size_(piece.size()),
        end_(end) {}

  // The next `n` bytes, valid until the next call; null (and the input at its end) when the
  // source ends before `n` bytes.
  const unsigned char* take(size_t n) {
    if (size_ - pos_ >= n) {
      const unsigned char* p = piece_ + pos_;
      pos_ += n;
      return p;
    }
    return takeBeyond(n);
  }
  bool readLe32(uint32_t& v) {
    const unsigned char* p = take(4);
    if (!p) return false;
    v = wire::le32(p);
    return true;
  }

 private:
  const unsigned char* takeBeyond(size_t n) {
    if (offset_ + size_ >= end_) {
      pos_ = size_;
      return nullptr;
    }
    if (!rest_) rest_.emplace(source_, offset_ + size_);
    const size_t left = size_ - pos_;
    if (left == 0) return rest_->take(n);
    const unsigned char* more = rest_->take(n - left);
    joined_.assign(piece_ + pos_, piece_ + size_);
    pos_ = size_;
    if (!more) return nullptr;
    joined_.insert(joined_.end(), more, more + (n - left));
    return joined_.data();
  }

  ByteSource& source_;
  uint64_t offset_;
  const unsigned char* piece_;
  size_t size_;
  uint64_t end_;
  size_t pos_ = 0;
  std::optional<wire::SequentialReader> rest_;
  std::vector<unsigned char> joined_;  // a take that straddles the end of the piece
};

// The clue records of one key in a read entry block. In a normal block they are kept as stored
// and made into the list only when the key is first asked for: a block holds the records of
// hundreds of entries, and a query asks for a few. The list is the one the plain reading makes.
struct KeyClues {
  uint32_t key;
  uint32_t count;                // records of the key
  const unsigned char* stored;   // the first of them as stored, until the list is made
  std::vector<ClueEntry> clues;  // the list, once made; never changed afterwards
};

struct EntryBlock {
  std::string key;
  int32_t offset;
  bool loaded;
  // Once read: the keys in the block's range that have records, ascending by key position.
  std::vector<KeyClues> lists;
};

// The clues of one clue block as the file stores them, each its text (a short string), its
// answer count (4 bytes) and its answers (4 bytes each), held in the arena. Both null until
// the block is read.
struct ClueBlock {
  const unsigned char* base;
  const uint32_t* clueAt;  // clue j is stored at base + clueAt[j]
};

const std::vector<ClueEntry> kNoClues;

template <typename T>
T* copyToArena(BlockArena& arena, const T* from, size_t count) {
  T* to = arena.allocateArray<T>(count);
  if (count > 0) std::memcpy(to, from, count * sizeof(T));
  return to;
}

}  // namespace

struct ClueDatabase::Impl {
  std::unique_ptr<ByteSource> data;
  uint64_t dataSize = 0;

  EntryList entries;

  // Key positions. When the stored entry list is already strictly ascending (the normal case),
  // key position and entry index coincide and both tables stay empty. Otherwise keyEntry gives
  // the first entry index of each distinct word in byte order and entryKey the reverse.
  bool identityKeys = true;
  std::vector<uint32_t> keyEntry;
  std::vector<uint32_t> entryKey;

  std::vector<EntryBlock> entryBlocks;  // ascending by key, keys distinct
  int32_t clueSectionOffset = -1;
  uint32_t clueCount = 0;
  std::vector<int32_t> clueBlockOffsets;
  // In memory of their own, zero-filled by the system: unread blocks cost no memory.
  PageBuffer clueBlockMemory;
  ClueBlock* clueBlocks = nullptr;
  size_t clueBlockCount = 0;
  // Every offset the index lists, and the file's size, ascending: a block normally ends at the
  // first of them past its own offset.
  std::vector<uint64_t> blockEnds;

  BlockArena arena;
  // Reused while reading one block, so that block reads allocate nothing but their results.
  std::vector<std::pair<uint32_t, ClueEntry>> records;
  std::string clueBytes;
  std::vector<uint32_t> clueAt;

  std::set<uint32_t> publishers;
  ThemeGroups themeGroups;
  uint64_t blockReads = 0;

  uint32_t entryCount() const { return entries.size(); }
  std::string_view entryWord(uint32_t i) const {
    return i < entries.size() ? entries.word(i) : std::string_view();
  }
  size_t keyCount() const { return identityKeys ? entries.size() : keyEntry.size(); }
  std::string_view key(size_t p) const {
    if (p >= keyCount()) return {};
    return entries.word(identityKeys ? static_cast<uint32_t>(p) : keyEntry[p]);
  }
  uint32_t keyOfEntry(uint32_t i) const {
    if (i >= entries.size()) return kNoKey;
    return identityKeys ? i : entryKey[i];
  }
  size_t lowerBound(std::string_view word) const {
    if (identityKeys) return entries.lowerBound(word);
    size_t lo = 0, hi = keyCount();
    while (lo < hi) {
      const size_t mid = lo + (hi - lo) / 2;
      if (key(mid) < word) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    return lo;
  }

  void readIndex(const std::string& bytes);
  void readEntries();
  void buildKeys();  // the permutation, for an entry list that is not strictly ascending
  void readClueCount();
  void listBlockEnds();
  size_t pieceLength(uint64_t offset) const;
  void readEntryBlock(size_t block);
  bool keepStoredRecords(EntryBlock& b, const unsigned char* bytes, size_t size, bool atEnd,
                         std::string_view stop, uint32_t stopKey, size_t low, size_t high);
  void readClueBlock(size_t block);
  struct ClueFetch {
    size_t block = 0;
    uint32_t count = 0;
    uint64_t offset = 0;
    bool readable = false;  // the block has an offset in a data file
    bool placed = false;
    std::string_view piece;  // what its one read brought in, once fetched
  };
  ClueFetch startClueBlock(size_t block);
  bool fetchClueBlock(ClueFetch& fetch);
  void finishClueBlock(const ClueFetch& fetch);
  void readClueBlocks(const std::vector<uint32_t>& clueIndices);
  bool placeClues(uint32_t count, const unsigned char* bytes, size_t size, ClueBlock& b);
  void readClues(uint32_t count, uint64_t offset, std::string_view piece, ClueBlock& b);
};

void ClueDatabase::Impl::readIndex(const std::string& bytes) {
  IndexCursor in(bytes);
  uint32_t v, count;
  if (!in.le32(v)) return;
  clueSectionOffset = static_cast<int32_t>(v);
  if (!in.le32(v)) return;

  if (!in.le32(count)) return;
  for (uint32_t k = 0; k < count && in.le32(v); ++k) publishers.insert(v);

  if (!in.le32(count)) return;
  clueBlockOffsets.reserve(std::min<size_t>(count, in.remaining() / 4));
  for (uint32_t k = 0; k < count && in.le32(v); ++k) {
    clueBlockOffsets.push_back(static_cast<int32_t>(v));
  }

  if (!in.le32(count)) return;
  entryBlocks.reserve(std::min<size_t>(count, in.remaining() / 5));
  for (uint32_t k = 0; k < count; ++k) {
    EntryBlock b{{}, 0, false, {}};
    if (!in.shortString(b.key) || !in.le32(v)) break;
    b.offset = static_cast<int32_t>(v);
    entryBlocks.push_back(std::move(b));
  }
  // A key given twice keeps its later offset: sort stably, then keep the last of each run. A
  // normal index lists the keys ascending already.
  const auto byKey = [](const EntryBlock& a, const EntryBlock& b) { return a.key < b.key; };
  if (!std::is_sorted(entryBlocks.begin(), entryBlocks.end(), byKey)) {
    std::stable_sort(entryBlocks.begin(), entryBlocks.end(), byKey);
  }
  auto out = entryBlocks.begin();
  for (auto it = entryBlocks.begin(); it != entryBlocks.end(); ++it) {
    if (std::next(it) != entryBlocks.end() && std::next(it)->key == it->key) continue;
    if (out != it) *out = std::move(*it);
    ++out;
  }
  entryBlocks.erase(out, entryBlocks.end());
}

void ClueDatabase::Impl::readEntries() {
  unsigned char head[4];
  if (data->readAt(0, head, 4) != 4) return;
  const uint32_t n = wire::le32(head);
  // Offsets into the words are 32-bit.
  const uint64_t available = std::min<uint64_t>(dataSize - 4, UINT32_MAX - (uint64_t{1} << 21));
  // The words normally fill the bytes up to the clue section.
  uint64_t expected = available;
  if (clueSectionOffset > 4 && static_cast<uint64_t>(clueSectionOffset) <= dataSize) {
    expected = std::min<uint64_t>(expected, static_cast<uint64_t>(clueSectionOffset) - 4);
  }
  entries.read(*data, 4, n, expected, available);
  identityKeys = entries.ascending();
  if (!identityKeys) buildKeys();
}

void ClueDatabase::Impl::buildKeys() {
  const uint32_t n = entries.size();
  // Sorting compares words often, so it works on a full offset table, dropped afterwards.
  std::vector<uint32_t> start(n);
  for (uint32_t i = 0, at = n > 0 ? static_cast<uint32_t>(entries.offsetOf(0)) : 0; i < n;
       ++i, at = static_cast<uint32_t>(entries.next(at))) {
    start[i] = at;
  }
  const auto word = [&](uint32_t i) { return entries.wordAt(start[i]); };

  // Equal words collapse to one key, held by the first entry index of the word.
  keyEntry.resize(n);
  std::iota(keyEntry.begin(), keyEntry.end(), 0u);
  std::stable_sort(keyEntry.begin(), keyEntry.end(),
                   [&](uint32_t a, uint32_t b) { return word(a) < word(b); });
  entryKey.resize(n);
  size_t keys = 0;
  for (uint32_t k = 0; k < n; ++k) {
    const uint32_t i = keyEntry[k];
    if (keys == 0 || word(keyEntry[keys - 1]) != word(i)) keyEntry[keys++] = i;
    entryKey[i] = static_cast<uint32_t>(keys - 1);
  }
  keyEntry.resize(keys);
  keyEntry.shrink_to_fit();
}

void ClueDatabase::Impl::readClueCount() {
  unsigned char bytes[4];
  if (clueSectionOffset < 0 ||
      data->readAt(static_cast<uint64_t>(clueSectionOffset), bytes, 4) != 4) {
    return;
  }
  clueCount =
      static_cast<uint32_t>(std::min<uint64_t>(wire::le32(bytes), dataSize / kMinClueBytes));
  const size_t blocks = (uint64_t{clueCount} + kClueBlockSize - 1) / kClueBlockSize;
  clueBlockCount = std::min(blocks, clueBlockOffsets.size());
  if (clueBlockCount > 0) {
    clueBlockMemory = PageBuffer(clueBlockCount * sizeof(ClueBlock));
    clueBlocks = reinterpret_cast<ClueBlock*>(clueBlockMemory.data());
  }
}

void ClueDatabase::Impl::listBlockEnds() {
  blockEnds.reserve(clueBlockOffsets.size() + entryBlocks.size() + 2);
  if (clueSectionOffset >= 0) blockEnds.push_back(static_cast<uint64_t>(clueSectionOffset));
  for (int32_t o : clueBlockOffsets) {
    if (o >= 0) blockEnds.push_back(static_cast<uint64_t>(o));
  }
  for (const EntryBlock& b : entryBlocks) {
    if (b.offset >= 0) blockEnds.push_back(static_cast<uint64_t>(b.offset));
  }
  blockEnds.push_back(dataSize);
  std::sort(blockEnds.begin(), blockEnds.end());
  blockEnds.erase(std::unique(blockEnds.begin(), blockEnds.end()), blockEnds.end());
}

// How many bytes to fetch at once for the block at `offset`: up to where it normally ends, and
// one record more, since an entry block ends on seeing the first record of the next block.
size_t ClueDatabase::Impl::pieceLength(uint64_t offset) const {
  const auto end = std::upper_bound(blockEnds.begin(), blockEnds.end(), offset);
  const uint64_t stop =
      std::min(end == blockEnds.end() ? dataSize : *end + kStoredRecordSize, dataSize);
  return stop <= offset ? 0 : static_cast<size_t>(std::min<uint64_t>(stop - offset, kBlockPiece));
}

void ClueDatabase::Impl::readEntryBlock(size_t block) {
  EntryBlock& b = entryBlocks[block];
  const bool last = block + 1 == entryBlocks.size();
  const std::string_view stop = last ? std::string_view() : entryBlocks[block + 1].key;
  if (!data || b.offset < 0) return;
  ++blockReads;

  // Compare key positions instead of words: the block stops at the record of the next key's
  // entry (or of an empty word for the last block), and only entries within the block's key
  // range get records. Valid files hold no others; keeping out strays from a damaged file means
  // a list already handed out never grows again.
  const size_t stopAt = lowerBound(stop);
  const uint32_t stopKey = key(stopAt) == stop && stopAt < keyCount() ? stopAt : kNoKey;
  const size_t low = lowerBound(b.key);
  const size_t high = last ? keyCount() : stopAt;

  const uint64_t offset = static_cast<uint64_t>(b.offset);
  // Read straight into the arena, where a normal block's records stay as they are stored.
  const size_t want = pieceLength(offset);
  auto* bytes = reinterpret_cast<unsigned char*>(arena.allocate(want));
  const size_t got = data->readAt(offset, bytes, want);
  if (keepStoredRecords(b, bytes, got, offset + got >= dataSize, stop, stopKey, low, high)) return;

  // The plain reading, for any file.
  BlockInput in(*data, offset, std::string_view(reinterpret_cast<const char*>(bytes), got),
                dataSize);
  records.clear();
  unsigned char record[kStoredRecordSize];
  for (;;) {
    const unsigned char* p = in.take(4);
    if (!p) break;
    std::memcpy(record, p, 4);
    const uint32_t k = keyOfEntry(wire::le32(record));
    // An entry index outside the list reads as an empty word, as entryWord gives it.
    if (k == kNoKey ? stop.empty() : k == stopKey) break;
    p = in.take(kStoredRecordSize - 4);
    if (!p) break;
    if (k == kNoKey || k < low || k >= high) continue;
    std::memcpy(record + 4, p, kStoredRecordSize - 4);
    records.emplace_back(k, makeClueEntry(record));
  }
  // A key's records keep their file order; in a valid file they already come key by key.
  const auto byKey = [](const auto& a, const auto& c) { return a.first < c.first; };
  if (!std::is_sorted(records.begin(), records.end(), byKey)) {
    std::stable_sort(records.begin(), records.end(), byKey);
  }
  for (size_t i = 0; i < records.size();) {
    size_t j = i + 1;
    while (j < records.size() && records[j].first == records[i].first) ++j;
    std::vector<ClueEntry> list;
    list.reserve(j - i);
    for (size_t r = i; r < j; ++r) list.push_back(records[r].second);
    b.lists.push_back({records[i].first, static_cast<uint32_t>(j - i), nullptr, std::move(list)});
    i = j;
  }
}

// Lists the keys of a normal block read whole into `bytes` (`atEnd`: they run to the end of the
// file), each with its stored records: true when every record up to the one that stops the block
// lies in the bytes and belongs to a key of the block's range, the keys ascending, as in a
// normal file. Otherwise false, having listed nothing, and the plain reading takes over.
bool ClueDatabase::Impl::keepStoredRecords(EntryBlock& b, const unsigned char* bytes, size_t size,
                                           bool atEnd, std::string_view stop, uint32_t stopKey,
                                           size_t low, size_t high) {
  size_t pos = 0;
  size_t groups = 0;
  uint32_t previous = kNoKey;
  for (;; pos += kStoredRecordSize) {
    if (size - pos < 4) {
      if (!atEnd) return false;
      break;
    }
    const uint32_t k = keyOfEntry(wire::le32(bytes + pos));
    if (k == kNoKey ? stop.empty() : k == stopKey) break;
    if (size - pos < kStoredRecordSize) {
      if (!atEnd) return false;
      break;
    }
    if (k == kNoKey || k < low || k >= high) return false;
    if (previous != kNoKey && k < previous) return false;
    groups += k != previous;
    previous = k;
  }
  b.lists.reserve(groups);
  for (size_t at = 0; at < pos;) {
    const uint32_t k = keyOfEntry(wire::le32(bytes + at));
    size_t end = at + kStoredRecordSize;
    while (end < pos && keyOfEntry(wire::le32(bytes + end)) == k) end += kStoredRecordSize;
    b.lists.push_back({k, static_cast<uint32_t>((end - at) / kStoredRecordSize), bytes + at, {}});
    at = end;
  }
  return true;
}

void ClueDatabase::Impl::readClueBlock(size_t block) {
  ClueFetch fetch = startClueBlock(block);
  if (!fetch.readable || !fetchClueBlock(fetch)) finishClueBlock(fetch);
}

// A clue block is read in up to three steps, so that the middle one, the read itself and the
// placing of a normal block's clues, can run on any thread: the first and last use what only
// one thread may (the block count, the scratch lists of the plain reading).
ClueDatabase::Impl::ClueFetch ClueDatabase::Impl::startClueBlock(size_t block) {
  ClueFetch fetch;
  fetch.block = block;
  const uint32_t first = static_cast<uint32_t>(block * kClueBlockSize);
  fetch.count = std::min(kClueBlockSize, clueCount - first);
  const int32_t offset = clueBlockOffsets[block];
  if (!data || offset < 0) return fetch;
  ++blockReads;
  fetch.readable = true;
  fetch.offset = static_cast<uint64_t>(offset);
  return fetch;
}

// Reads the block straight into the arena, with one read, and places its clues there; false
// when the block needs the plain reading instead, which starts from the same bytes. Blocks are
// always copied, never lent: where the system caches a file in large pieces, touching a block
// in a mapping would map, and count as resident, the whole piece around it.
bool ClueDatabase::Impl::fetchClueBlock(ClueFetch& fetch) {
  const size_t want = pieceLength(fetch.offset);
  auto* bytes = reinterpret_cast<unsigned char*>(arena.allocate(want));
  const size_t got = data->readAt(fetch.offset, bytes, want);
  fetch.piece = std::string_view(reinterpret_cast<const char*>(bytes), got);
  return placeClues(fetch.count, bytes, got, clueBlocks[fetch.block]);
}

void ClueDatabase::Impl::finishClueBlock(const ClueFetch& fetch) {
  readClues(fetch.count, fetch.offset, fetch.piece, clueBlocks[fetch.block]);
}

void ClueDatabase::Impl::readClueBlocks(const std::vector<uint32_t>& clueIndices) {
  std::vector<size_t> blocks;
  for (uint32_t c : clueIndices) {
    const size_t block = c / kClueBlockSize;
    if (c < clueCount && block < clueBlockCount && !clueBlocks[block].clueAt) {
      blocks.push_back(block);
    }
  }
  std::sort(blocks.begin(), blocks.end());
  blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
  const unsigned parts =
      static_cast<unsigned>(std::min<size_t>(parallelParts(), blocks.size() / kBlocksPerThread));
  if (parts <= 1 || !data || !data->readsInParallel()) {
    for (size_t block : blocks) readClueBlock(block);
    return;
  }
  std::vector<ClueFetch> fetches;
  fetches.reserve(blocks.size());
  for (size_t block : blocks) fetches.push_back(startClueBlock(block));
  runInParallel(parts, [&](unsigned part) {
    const size_t n = fetches.size();
    for (size_t i = n * part / parts; i < n * (part + 1) / parts; ++i) {
      ClueFetch& fetch = fetches[i];
      fetch.placed = fetch.readable && fetchClueBlock(fetch);
    }
  });
  for (const ClueFetch& fetch : fetches) {
    if (!fetch.placed) finishClueBlock(fetch);
  }
}

// Places the clues read into the arena at `bytes` when all `count` of them lie whole in the
// `size` bytes, as they do in a normal file: kept there as they are stored; false otherwise
// (having placed nothing that is used).
bool ClueDatabase::Impl::placeClues(uint32_t count, const unsigned char* bytes, size_t size,
                                    ClueBlock& b) {
  auto* at = arena.allocateArray<uint32_t>(count);
  size_t pos = 0;
  for (uint32_t j = 0; j < count; ++j) {
    if (pos >= size) return false;
    const size_t itemsAt = pos + 1 + bytes[pos] + 4;
    if (itemsAt > size) return false;
    // Items that lie in the piece lie in the file, so the plain reading would trust the count.
    const uint64_t n = wire::le32(bytes + itemsAt - 4);
    if (n > (size - itemsAt) / 4) return false;
    at[j] = static_cast<uint32_t>(pos);
    pos = itemsAt + 4 * n;
  }
  b.base = bytes;
  b.clueAt = at;
  return true;
}

// The plain reading of a clue block, one field after the other, for any file: a clue ends the
// block when its text, count or items cannot be read, and a count is trusted only as far as
// the rest of the file could hold it. The clues read are stored as the file stores them, each
// with the number of answers actually read; clues not read get an empty text and list.
void ClueDatabase::Impl::readClues(uint32_t count, uint64_t offset, std::string_view piece,
                                   ClueBlock& b) {
  // First an empty clue, for the clues not read.
  clueBytes.assign(kMinClueBytes, '\0');
  clueAt.assign(count, 0);
  if (data && !piece.empty()) {
    BlockInput in(*data, offset, piece, dataSize);
    uint64_t position = offset;
    for (uint32_t j = 0; j < count; ++j) {
      const unsigned char* p = in.take(1);
      if (!p) break;
      const size_t length = *p;
      p = in.take(length);
      if (!p) break;
      clueAt[j] = static_cast<uint32_t>(clueBytes.size());
      clueBytes.push_back(static_cast<char>(length));
      clueBytes.append(reinterpret_cast<const char*>(p), length);
      const size_t countAt = clueBytes.size();
      clueBytes.append(4, '\0');
      position += 1 + length;

      uint32_t n;
      if (!in.readLe32(n)) break;
      position += 4;
      const uint64_t fits = position < dataSize ? (dataSize - position) / 4 : 0;
      uint64_t left = std::min<uint64_t>(n, fits);
      uint32_t got = 0;
      while (left > 0) {
        const size_t step = static_cast<size_t>(std::min<uint64_t>(left, 4096));
        p = in.take(step * 4);
        if (!p) break;
        clueBytes.append(reinterpret_cast<const char*>(p), step * 4);
        got += static_cast<uint32_t>(step);
        left -= step;
        position += step * 4;
      }
      for (int k = 0; k < 4; ++k) clueBytes[countAt + k] = static_cast<char>(got >> (8 * k));
      if (left > 0) break;
    }
  }
  b.base = copyToArena(arena, reinterpret_cast<const unsigned char*>(clueBytes.data()),
                       clueBytes.size());
  b.clueAt = copyToArena(arena, clueAt.data(), clueAt.size());
}

ClueDatabase::ClueDatabase() : impl_(std::make_unique<Impl>()) {}
ClueDatabase::~ClueDatabase() = default;

void ClueDatabase::load(ByteSource& clueptrs, std::unique_ptr<ByteSource> cluedata,
                        ThemeGroups themeGroups) {
  // The threads that walk the entry list start while the index is read.
  prepareParallel();
  auto impl = std::make_unique<Impl>();
  if (cluedata) impl->arena.prepareChunks(kBlockChunksAhead);
  impl->readIndex(readWhole(clueptrs));
  impl->data = std::move(cluedata);
  if (impl->data) {
    impl->dataSize = impl->data->size();
    impl->readEntries();
    impl->readClueCount();
    impl->listBlockEnds();
  }
  impl->themeGroups = std::move(themeGroups);
  impl_ = std::move(impl);
}

uint32_t ClueDatabase::entryCount() const {
  return impl_->entryCount();
}
std::string_view ClueDatabase::entryWord(uint32_t entryIndex) const {
  return impl_->entryWord(entryIndex);
}
size_t ClueDatabase::keyCount() const {
  return impl_->keyCount();
}
std::string_view ClueDatabase::key(size_t position) const {
  return impl_->key(position);
}
size_t ClueDatabase::lowerBound(std::string_view word) const {
  return impl_->lowerBound(word);
}
size_t ClueDatabase::upperBound(std::string_view word) const {
  // The keys greater than `word` are exactly those not less than `word` followed by a zero byte.
  std::string after(word);
  after.push_back('\0');
  return impl_->lowerBound(after);
}

KeyCursor ClueDatabase::keysFrom(size_t position) const {
  const Impl& d = *impl_;
  KeyCursor c;
  c.db_ = this;
  c.position_ = position;
  // Ascending stored words are the keys in order, one after the other in memory.
  if (d.identityKeys && position < d.keyCount()) {
    c.words_ = d.entries.bytes();
    c.end_ = d.entries.byteSize();
    c.at_ = d.entries.offsetOf(static_cast<uint32_t>(position));
  }
  return c;
}

bool ClueDatabase::forEachKeyOfLength(size_t first, size_t end, size_t length, KeyVisitor visit,
                                      void* context) const {
  const Impl& d = *impl_;
  // Positions are entry indices only in an ascending list.
  if (!d.identityKeys) return false;
  end = std::min(end, d.keyCount());
  first = std::min(first, end);
  return d.entries.forEachOfLength(static_cast<uint32_t>(first), static_cast<uint32_t>(end), length,
                                   visit, context);
}

const std::vector<ClueEntry>& ClueDatabase::cluesOfEntry(std::string_view word) {
  Impl& d = *impl_;
  auto after = std::upper_bound(d.entryBlocks.begin(), d.entryBlocks.end(), word,
                                [](std::string_view w, const EntryBlock& b) { return w < b.key; });
  if (after != d.entryBlocks.begin()) {
    const size_t block = static_cast<size_t>(after - d.entryBlocks.begin()) - 1;
    if (!d.entryBlocks[block].loaded) {
      d.entryBlocks[block].loaded = true;
      d.readEntryBlock(block);
    }
  }
  if (after == d.entryBlocks.begin()) return kNoClues;
  auto& lists = std::prev(after)->lists;
  const size_t p = d.lowerBound(word);
  if (p >= d.keyCount() || d.key(p) != word) return kNoClues;
  const auto it = std::lower_bound(lists.begin(), lists.end(), p,
                                   [](const KeyClues& l, size_t k) { return l.key < k; });
  if (it == lists.end() || it->key != p) return kNoClues;
  if (it->stored) {
    it->clues.reserve(it->count);
    for (uint32_t r = 0; r < it->count; ++r) {
      it->clues.push_back(makeClueEntry(it->stored + r * size_t{kStoredRecordSize}));
    }
    it->stored = nullptr;
  }
  return it->clues;
}

void ClueDatabase::ensureClueBlocks(const std::vector<uint32_t>& clueIndices) {
  impl_->readClueBlocks(clueIndices);
}

uint32_t ClueDatabase::clueCount() const {
  return impl_->clueCount;
}

void ClueDatabase::ensureClueBlock(uint32_t clueIndex) {
  Impl& d = *impl_;
  if (clueIndex >= d.clueCount) return;
  const size_t block = clueIndex / kClueBlockSize;
  if (block < d.clueBlockCount && !d.clueBlocks[block].clueAt) d.readClueBlock(block);
}

std::string_view ClueDatabase::clueText(uint32_t clueIndex) {
  ensureClueBlock(clueIndex);
  Impl& d = *impl_;
  const size_t block = clueIndex / kClueBlockSize;
  if (clueIndex >= d.clueCount || block >= d.clueBlockCount) return {};
  const ClueBlock& b = d.clueBlocks[block];
  const size_t j = clueIndex % kClueBlockSize;
  const unsigned char* clue = b.base + b.clueAt[j];
  return std::string_view(reinterpret_cast<const char*>(clue + 1), *clue);
}

AnswerList ClueDatabase::clueAnswers(uint32_t clueIndex) {
  ensureClueBlock(clueIndex);
  Impl& d = *impl_;
  const size_t block = clueIndex / kClueBlockSize;
  if (clueIndex >= d.clueCount || block >= d.clueBlockCount) return {};
  const ClueBlock& b = d.clueBlocks[block];
  const size_t j = clueIndex % kClueBlockSize;
  const unsigned char* count = b.base + b.clueAt[j] + 1 + b.base[b.clueAt[j]];
  return AnswerList(count + 4, wire::le32(count));
}

bool ClueDatabase::isPunny(const ClueEntry& clue) {
  const std::string_view text = clueText(clue.clueIndex());
  return !text.empty() && text.back() == '?';
}

const std::set<uint32_t>& ClueDatabase::databasePublishers() const {
  return impl_->publishers;
}
const ThemeGroups& ClueDatabase::themeGroups() const {
  return impl_->themeGroups;
}
uint64_t ClueDatabase::blockReads() const {
  return impl_->blockReads;
}
