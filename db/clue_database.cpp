#include "db/clue_database.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>

#include "db/wire.h"

namespace {

constexpr uint32_t kNoKey = UINT32_MAX;
// Each clue needs at least its length byte and its 4-byte answer count.
constexpr uint64_t kMinClueBytes = 5;
constexpr size_t kEntryChunk = 1 << 20;
constexpr uint32_t kAnchorStride = 8;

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

struct EntryBlock {
  std::string key;
  int32_t offset;
  bool loaded;
};

// The texts and answer lists of one clue block, each stored end to end in one buffer.
struct ClueBlock {
  std::string text;
  std::vector<uint32_t> textStart{0};  // clue j of the block spans [textStart[j], textStart[j+1])
  std::vector<int32_t> items;
  std::vector<uint32_t> itemStart{0};
};

const std::vector<ClueEntry> kNoClues;

}  // namespace

struct ClueDatabase::Impl {
  std::unique_ptr<ByteSource> data;
  uint64_t dataSize = 0;

  // Entry words as stored (length byte, then the bytes): lent by the source, or else read into
  // entryBytes. Only every kAnchorStride-th word's offset is kept (anchors); a word is found by
  // stepping over at most kAnchorStride - 1 length bytes from its anchor. A full table would be
  // 4 bytes of fresh memory per entry, which start-up pays for in page faults.
  std::string_view words;
  std::string entryBytes;
  uint32_t entries = 0;
  std::vector<uint32_t> anchors;

  // Key positions. When the stored entry list is already strictly ascending (the normal case),
  // key position and entry index coincide and both tables stay empty. Otherwise keyEntry gives
  // the first entry index of each distinct word in byte order and entryKey the reverse.
  bool identityKeys = true;
  std::vector<uint32_t> keyEntry;
  std::vector<uint32_t> entryKey;

  // Clue lists by key position, only for entries whose block has been read; node-based, so a
  // returned list never moves.
  std::unordered_map<uint32_t, std::vector<ClueEntry>> clueLists;

  std::vector<EntryBlock> entryBlocks;  // ascending by key, keys distinct
  int32_t clueSectionOffset = -1;
  uint32_t clueCount = 0;
  std::vector<int32_t> clueBlockOffsets;
  std::vector<std::unique_ptr<ClueBlock>> clueBlocks;  // null until read

  std::set<uint32_t> publishers;
  ThemeGroups themeGroups;
  uint64_t blockReads = 0;

  size_t wordEnd(size_t at) const { return at + 1 + static_cast<unsigned char>(words[at]); }
  std::string_view wordAt(size_t at) const {
    return words.substr(at + 1, static_cast<unsigned char>(words[at]));
  }
  size_t offsetOf(uint32_t i) const {
    size_t at = anchors[i / kAnchorStride];
    for (uint32_t k = i % kAnchorStride; k > 0; --k) at = wordEnd(at);
    return at;
  }

  uint32_t entryCount() const { return entries; }
  std::string_view entryWord(uint32_t i) const {
    return i < entries ? wordAt(offsetOf(i)) : std::string_view();
  }
  size_t keyCount() const { return identityKeys ? entries : keyEntry.size(); }
  std::string_view key(size_t p) const {
    if (p >= keyCount()) return {};
    return entryWord(identityKeys ? static_cast<uint32_t>(p) : keyEntry[p]);
  }
  uint32_t keyOfEntry(uint32_t i) const {
    if (i >= entries) return kNoKey;
    return identityKeys ? i : entryKey[i];
  }
  size_t lowerBound(std::string_view word) const {
    if (!identityKeys) {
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
    // The first anchor not less than the word, then a walk through the group before it.
    size_t lo = 0, hi = anchors.size();
    while (lo < hi) {
      const size_t mid = lo + (hi - lo) / 2;
      if (wordAt(anchors[mid]) < word) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    if (lo == 0) return 0;
    size_t position = (lo - 1) * kAnchorStride;
    const size_t groupEnd = std::min<size_t>(entries, lo * kAnchorStride);
    for (size_t at = anchors[lo - 1]; position < groupEnd && wordAt(at) < word; at = wordEnd(at)) {
      ++position;
    }
    return position;
  }

  void readIndex(const std::string& bytes);
  void readEntries();
  void buildKeys();  // the permutation, for an entry list that is not strictly ascending
  void readClueCount();
  void readEntryBlock(size_t block);
  void readClueBlock(size_t block);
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
    EntryBlock b{{}, 0, false};
    if (!in.shortString(b.key) || !in.le32(v)) break;
    b.offset = static_cast<int32_t>(v);
    entryBlocks.push_back(std::move(b));
  }
  // A key given twice keeps its later offset: sort stably, then keep the last of each run.
  std::stable_sort(entryBlocks.begin(), entryBlocks.end(),
                   [](const EntryBlock& a, const EntryBlock& b) { return a.key < b.key; });
  auto out = entryBlocks.begin();
  for (auto it = entryBlocks.begin(); it != entryBlocks.end(); ++it) {
    if (std::next(it) != entryBlocks.end() && std::next(it)->key == it->key) continue;
    if (out != it) *out = std::move(*it);
    ++out;
  }
  entryBlocks.erase(out, entryBlocks.end());
}

// The first 8 bytes of the word of `length` bytes at `at`, as a big-endian number, zero past the
// word's end: numbers compare as the words do wherever they differ within those bytes.
static uint64_t wordPrefix(std::string_view bytes, size_t at, size_t length) {
  uint64_t v = 0;
  // One fixed-size load except for the last few bytes of the data.
  if (bytes.size() - at >= 8) {
    std::memcpy(&v, bytes.data() + at, 8);
  } else {
    std::memcpy(&v, bytes.data() + at, bytes.size() - at);
  }
  v = __builtin_bswap64(v);
  // Two shifts of at most 32 bits each, as one of 64 would be undefined; no branch on the length.
  const unsigned keep = static_cast<unsigned>(std::min<size_t>(length, 8));
  return v & ~((~uint64_t{0} >> (4 * keep)) >> (4 * keep));
}

void ClueDatabase::Impl::readEntries() {
  unsigned char head[4];
  if (data->readAt(0, head, 4) != 4) return;
  const uint32_t n = wire::le32(head);
  const uint64_t available = std::min<uint64_t>(dataSize - 4, UINT32_MAX - 2 * kEntryChunk);

  // Where the source can lend its bytes (a mapped file), the words are used in place. Otherwise
  // they are read into one buffer: normally they fill the bytes up to the clue section, so that
  // span is read at once (never more than n words could take), then a chunk at a time if the
  // words run further.
  size_t have = 0;
  std::function<bool(size_t)> more = [](size_t) { return false; };
  words = data->view(4, static_cast<size_t>(available));
  if (words.size() == available) {
    have = words.size();
  } else {
    uint64_t span = available;
    if (clueSectionOffset > 4 && static_cast<uint64_t>(clueSectionOffset) <= dataSize) {
      span = std::min<uint64_t>(span, static_cast<uint64_t>(clueSectionOffset) - 4);
    }
    span = std::min<uint64_t>(span, uint64_t{n} * 256);
    entryBytes.resize(static_cast<size_t>(span));
    have = data->readAt(4, entryBytes.data(), entryBytes.size());
    entryBytes.resize(have);
    words = entryBytes;
    more = [&](size_t need) {
      while (have < need) {
        if (have >= available) return false;
        const size_t step = static_cast<size_t>(std::min<uint64_t>(kEntryChunk, available - have));
        entryBytes.resize(have + step);
        const size_t got = data->readAt(4 + have, &entryBytes[have], step);
        have += got;
        entryBytes.resize(have);
        words = entryBytes;
        if (got == 0) return false;
      }
      return true;
    };
  }

  // Sized once (bounded by the bytes there are: every word takes at least its length byte) and
  // filled by index: this loop runs for every entry at start-up. It also checks, mostly on
  // 8-byte prefixes, whether the list is strictly ascending, as a normal file's is.
  const uint64_t most = std::min<uint64_t>(n, available);
  anchors.resize(static_cast<size_t>((most + kAnchorStride - 1) / kAnchorStride));
  uint32_t count = 0;
  size_t pos = 0;
  size_t previousAt = 0;
  bool ascending = true;
  uint64_t previous = 0;
  while (count < most) {
    if (pos >= have && !more(pos + 1)) break;
    const size_t length = static_cast<unsigned char>(words[pos]);
    const size_t end = pos + 1 + length;
    if (end > have && !more(end)) break;
    if (ascending) {
      const uint64_t prefix = wordPrefix(words, pos + 1, length);
      if (count > 0 &&
          (prefix < previous ||
           (prefix == previous && !(wordAt(previousAt) < words.substr(pos + 1, length))))) {
        ascending = false;
      }
      previous = prefix;
      previousAt = pos;
    }
    if (count % kAnchorStride == 0) anchors[count / kAnchorStride] = static_cast<uint32_t>(pos);
    ++count;
    pos = end;
  }
  entries = count;
  anchors.resize((count + kAnchorStride - 1) / kAnchorStride);
  if (words.data() == entryBytes.data()) {
    entryBytes.resize(pos);
    if (entryBytes.capacity() > pos + pos / 8) entryBytes.shrink_to_fit();
    words = entryBytes;
  }
  identityKeys = ascending;
  if (!ascending) buildKeys();
}

void ClueDatabase::Impl::buildKeys() {
  const uint32_t n = entries;
  // Sorting compares words often, so it works on a full offset table, dropped afterwards.
  std::vector<uint32_t> start(n);
  for (uint32_t i = 0, at = n > 0 ? anchors[0] : 0; i < n;
       ++i, at = static_cast<uint32_t>(wordEnd(at))) {
    start[i] = at;
  }
  const auto word = [&](uint32_t i) { return wordAt(start[i]); };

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
  clueBlocks.resize(std::min(blocks, clueBlockOffsets.size()));
}

void ClueDatabase::Impl::readEntryBlock(size_t block) {
  const EntryBlock& b = entryBlocks[block];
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

  wire::SequentialReader in(*data, static_cast<uint64_t>(b.offset));
  uint32_t listKey = kNoKey;
  std::vector<ClueEntry>* list = nullptr;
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
    if (k != listKey) {
      listKey = k;
      list = &clueLists[k];
    }
    list->push_back(makeClueEntry(record));
  }
}

void ClueDatabase::Impl::readClueBlock(size_t block) {
  auto b = std::make_unique<ClueBlock>();
  const uint32_t first = static_cast<uint32_t>(block * kClueBlockSize);
  const uint32_t count = std::min(kClueBlockSize, clueCount - first);
  b->textStart.reserve(count + 1);
  b->itemStart.reserve(count + 1);
  const int32_t offset = clueBlockOffsets[block];
  if (data && offset >= 0) {
    ++blockReads;
    wire::SequentialReader in(*data, static_cast<uint64_t>(offset));
    uint64_t position = static_cast<uint64_t>(offset);
    for (uint32_t j = 0; j < count; ++j) {
      const unsigned char* p = in.take(1);
      if (!p) break;
      const size_t length = *p;
      p = in.take(length);
      if (!p) break;
      b->text.append(reinterpret_cast<const char*>(p), length);
      b->textStart.push_back(static_cast<uint32_t>(b->text.size()));
      position += 1 + length;

      uint32_t n;
      if (!in.readLe32(n)) break;
      position += 4;
      // The count is trusted only as far as the rest of the file could hold it.
      const uint64_t fits = position < dataSize ? (dataSize - position) / 4 : 0;
      uint64_t left = std::min<uint64_t>(n, fits);
      while (left > 0) {
        const size_t step = static_cast<size_t>(std::min<uint64_t>(left, 4096));
        p = in.take(step * 4);
        if (!p) break;
        for (size_t t = 0; t < step; ++t) {
          b->items.push_back(static_cast<int32_t>(wire::le32(p + 4 * t)));
        }
        left -= step;
        position += step * 4;
      }
      b->itemStart.push_back(static_cast<uint32_t>(b->items.size()));
      if (left > 0) break;
    }
  }
  // Clues that could not be read keep an empty text and list.
  b->textStart.resize(count + 1, b->textStart.back());
  b->itemStart.resize(count + 1, b->itemStart.back());
  clueBlocks[block] = std::move(b);
}

ClueDatabase::ClueDatabase() : impl_(std::make_unique<Impl>()) {}
ClueDatabase::~ClueDatabase() = default;

void ClueDatabase::load(ByteSource& clueptrs, std::unique_ptr<ByteSource> cluedata,
                        ThemeGroups themeGroups) {
  auto impl = std::make_unique<Impl>();
  impl->readIndex(readWhole(clueptrs));
  impl->data = std::move(cluedata);
  if (impl->data) {
    impl->dataSize = impl->data->size();
    impl->readEntries();
    impl->readClueCount();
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
  const size_t p = d.lowerBound(word);
  if (p < d.keyCount() && d.key(p) == word) {
    auto it = d.clueLists.find(static_cast<uint32_t>(p));
    if (it != d.clueLists.end()) return it->second;
  }
  return kNoClues;
}

uint32_t ClueDatabase::clueCount() const {
  return impl_->clueCount;
}

void ClueDatabase::ensureClueBlock(uint32_t clueIndex) {
  Impl& d = *impl_;
  if (clueIndex >= d.clueCount) return;
  const size_t block = clueIndex / kClueBlockSize;
  if (block < d.clueBlocks.size() && !d.clueBlocks[block]) d.readClueBlock(block);
}

std::string_view ClueDatabase::clueText(uint32_t clueIndex) {
  ensureClueBlock(clueIndex);
  Impl& d = *impl_;
  const size_t block = clueIndex / kClueBlockSize;
  if (clueIndex >= d.clueCount || block >= d.clueBlocks.size()) return {};
  const ClueBlock& b = *d.clueBlocks[block];
  const size_t j = clueIndex % kClueBlockSize;
  return std::string_view(b.text).substr(b.textStart[j], b.textStart[j + 1] - b.textStart[j]);
}

AnswerList ClueDatabase::clueAnswers(uint32_t clueIndex) {
  ensureClueBlock(clueIndex);
  Impl& d = *impl_;
  const size_t block = clueIndex / kClueBlockSize;
  if (clueIndex >= d.clueCount || block >= d.clueBlocks.size()) return {};
  const ClueBlock& b = *d.clueBlocks[block];
  const size_t j = clueIndex % kClueBlockSize;
  return AnswerList{b.items.data() + b.itemStart[j], b.itemStart[j + 1] - b.itemStart[j]};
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
