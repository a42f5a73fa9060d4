#include "db/entry_blocks.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "base/parallel.h"
#include "base/wire.h"

namespace {

const std::vector<ClueEntry> kNoClues;

// keys.lowerBound(word), found by galloping from position `near` rather than bisecting the whole
// list: where the answer lies a few hundred keys from `near`, the keys compared lie close
// together in memory.
size_t lowerBoundNear(const KeyOrder& keys, std::string_view word, size_t near) {
  const size_t count = keys.keyCount();
  if (near >= count) return keys.lowerBound(word);
  // [lo, hi): the answer lies in it; key(lo - 1) < word where lo > 0, key(hi) >= word where
  // hi < count.
  size_t lo = 0, hi = count;
  if (keys.key(near) < word) {
    lo = near + 1;
    for (size_t step = 1;; step *= 2) {
      if (count - lo <= step) break;
      if (!(keys.key(lo + step - 1) < word)) {
        hi = lo + step - 1;
        break;
      }
      lo += step;
    }
  } else {
    hi = near;
    for (size_t step = 1;; step *= 2) {
      if (hi < step) break;
      if (keys.key(hi - step) < word) {
        lo = hi - step + 1;
        break;
      }
      hi -= step;
    }
  }
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (keys.key(mid) < word) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

}  // namespace

void EntryBlocks::assign(std::vector<IndexedEntryBlock> blocks) {
  blocks_.clear();
  listBytes_ = 0;
  blocks_.reserve(blocks.size());
  for (IndexedEntryBlock& b : blocks) blocks_.push_back({std::move(b.key), b.offset, false, {}});
  file_.entryBlockThere = [this](uint32_t block) { return startsInRange(block); };
}

bool EntryBlocks::startsInRange(size_t block) const {
  if (block >= blocks_.size() || blocks_[block].offset < 0 || !file_.source) return false;
  unsigned char first[4];
  return file_.source->readAt(static_cast<uint64_t>(blocks_[block].offset), first, 4) == 4 &&
         !rangeOf(block).stopsAt(keys_.keyOfEntry(wire::le32(first)));
}

bool EntryBlocks::drop(size_t block, uint32_t piece) {
  if (block >= blocks_.size()) return false;
  Block& b = blocks_[block];
  if (b.since == 0 || b.since > piece) return false;
  listBytes_ -= b.listBytes;
  std::vector<KeyClues>().swap(b.lists);
  b.loaded = false;
  b.since = 0;
  b.listBytes = 0;
  return true;
}

size_t EntryBlocks::blockOf(std::string_view word) const {
  auto after = std::upper_bound(blocks_.begin(), blocks_.end(), word,
                                [](std::string_view w, const Block& b) { return w < b.key; });
  if (after == blocks_.begin()) return blocks_.size();
  return static_cast<size_t>(after - blocks_.begin()) - 1;
}

const std::vector<ClueEntry>& EntryBlocks::cluesOf(std::string_view word) {
  const size_t block = blockOf(word);
  if (block == blocks_.size()) return kNoClues;
  if (!blocks_[block].loaded) {
    blocks_[block].loaded = true;
    readBlock(block, blocks_[block]);
  }
  return listOf(block, word);
}

size_t EntryBlocks::blockOf(std::string_view word, size_t near) const {
  // A walk in key order asks for the words of one block after the other.
  const bool inNear = near < blocks_.size() && !(word < blocks_[near].key) &&
                      (near + 1 == blocks_.size() || word < blocks_[near + 1].key);
  return inNear ? near : blockOf(word);
}

size_t EntryBlocks::walkedBlockOf(std::string_view word) const {
  return blockOf(word, passingBlock_);
}

std::vector<std::pair<size_t, EntryBlocks::HeldBlock>>::iterator EntryBlocks::aheadOf(
    size_t block) {
  const auto at =
      std::lower_bound(ahead_.begin(), ahead_.end(), block,
                       [](const std::pair<size_t, HeldBlock>& a, size_t b) { return a.first < b; });
  return at != ahead_.end() && at->first == block ? at : ahead_.end();
}

bool EntryBlocks::holds(const Block& b, std::string_view word) const {
  if (!b.partial) return true;
  const size_t p = keys_.lowerBound(word);
  if (p >= keys_.keyCount() || keys_.key(p) != word) return true;
  return std::binary_search(b.covered.begin(), b.covered.end(), static_cast<uint32_t>(p));
}

EntryBlocks::KeyClues* EntryBlocks::passingKeyOf(std::string_view word, size_t block, bool hold) {
  // The key after the last one asked for is tried first: it is the same key as the search finds
  // when its word is `word`, since keys are distinct (and a block read ahead for some words
  // holds it).
  const auto next = [&]() -> KeyClues* {
    std::vector<KeyClues>& lists = passing_.lists;
    if (passingNext_ >= lists.size() || keys_.key(lists[passingNext_].key) != word) return nullptr;
    return &lists[passingNext_++];
  };
  if (passingBlock_ == block) {
    if (KeyClues* found = next()) return found;
  }
  // A block read ahead for other words than this one is read again, whole.
  if (passingBlock_ != block || !holds(passing_, word)) {
    if (hold && passingBlock_ != SIZE_MAX) {
      // The held block's lists and bytes move with their storage, so what was handed out of
      // them stays where it is.
      held_.push_back({std::move(passing_), std::move(passingBytes_)});
      passingBytes_ = spareOrNew();
    }
    passingBlock_ = block;
    passingNext_ = 0;
    const auto ahead = aheadOf(block);
    if (hold && ahead != ahead_.end()) {
      passing_ = std::move(ahead->second.block);
      spareBytes_.push_back(std::move(passingBytes_));
      passingBytes_ = std::move(ahead->second.bytes);
      ahead_.erase(ahead);
    } else {
      passing_ = Block{blocks_[block].key, blocks_[block].offset, true, {}};
      readBlock(block, passing_, &passingBytes_);
    }
  }
  if (KeyClues* found = next()) return found;
  KeyClues* found = find(passing_, word);
  if (found) passingNext_ = static_cast<size_t>(found - passing_.lists.data()) + 1;
  return found;
}

void EntryBlocks::copyCluesOf(std::string_view word, std::vector<ClueEntry>& out) {
  out.clear();
  const size_t block = walkedBlockOf(word);
  if (block == blocks_.size()) return;
  if (blocks_[block].loaded) {
    out = listOf(block, word);
    return;
  }
  const KeyClues* found = passingKeyOf(word, block, false);
  if (!found) return;
  if (!found->stored) {
    out = found->clues;
    return;
  }
  out.reserve(found->count);
  appendStoredClues({found->stored, found->count, nullptr}, out);
}

StoredClues EntryBlocks::heldCluesOf(std::string_view word) {
  const size_t block = walkedBlockOf(word);
  if (block == blocks_.size()) return {};
  holding_ = true;
  if (blocks_[block].loaded) return {nullptr, 0, &listOf(block, word)};
  const KeyClues* found = passingKeyOf(word, block, true);
  if (!found) return {};
  if (!found->stored) return {nullptr, 0, &found->clues};
  return {found->stored, found->count, nullptr};
}

void EntryBlocks::releaseHeld() {
  const auto keepBytes = [this](HeldBlock& h) {
    h.bytes.clear();
    spareBytes_.push_back(std::move(h.bytes));
  };
  for (HeldBlock& h : held_) keepBytes(h);
  held_.clear();
  for (auto& [block, h] : ahead_) keepBytes(h);
  ahead_.clear();
  holding_ = false;
}

std::vector<unsigned char> EntryBlocks::spareOrNew() {
  if (spareBytes_.empty()) return {};
  std::vector<unsigned char> bytes = std::move(spareBytes_.back());
  spareBytes_.pop_back();
  return bytes;
}

size_t EntryBlocks::readAheadHeld(const std::vector<std::string_view>& words, bool listedOnly) {
  // The walk heldCluesOf makes, without reading: a block is read where a word's block is one
  // not kept and not the passing block, the first time that happens for it here (a block the
  // walk comes back to is read again, then as now). The words it is read for are those of that
  // first stretch of the walk through it.
  std::vector<size_t> wanted;
  std::vector<std::vector<std::string_view>> takers;  // of each block wanted, with listedOnly
  size_t passing = passingBlock_;
  size_t taking = SIZE_MAX;      // the block wanted whose words the walk is passing through
  size_t last = blocks_.size();  // the block of the word before
  for (std::string_view word : words) {
    const size_t block = blockOf(word, last);
    last = block;
    if (block == blocks_.size() || blocks_[block].loaded) continue;
    // The passing block, when read for other words (an earlier batch's), is read again.
    const bool again =
        block == passingBlock_ && block == passing && taking == SIZE_MAX && !holds(passing_, word);
    if (block == passing && !again) {
      if (taking != SIZE_MAX) takers[taking].push_back(word);
      continue;
    }
    passing = block;
    taking = SIZE_MAX;
    if (!again && std::find(wanted.begin(), wanted.end(), block) != wanted.end()) continue;
    if (aheadOf(block) == ahead_.end()) {
      wanted.push_back(block);
      if (listedOnly) {
        taking = takers.size();
        takers.push_back({word});
      }
    }
  }
  // What readBlock does before its read, for each block in turn.
  struct Fetch {
    size_t block;
    HeldBlock held;
    std::vector<uint32_t> covered;  // with listedOnly: the key positions of its words
    Range range{};
    size_t got = 0;
    bool placed = false;
  };
  std::vector<Fetch> fetches;
  for (size_t i = 0; i < wanted.size(); ++i) {
    const size_t block = wanted[i];
    Block b{blocks_[block].key, blocks_[block].offset, true, {}};
    // Left to readBlock, which looks at the first record before it reads the rest.
    if (sharesStart(block)) continue;
    if (b.offset < 0 || !file_.readable()) continue;
    ++file_.reads;
    Fetch& f = fetches.emplace_back(Fetch{block, {std::move(b), spareOrNew()}, {}});
    if (listedOnly) {
      // One search through the whole list for the first word; the others, and the block's
      // range, lie near it.
      size_t near = SIZE_MAX;
      for (std::string_view word : takers[i]) {
        const size_t p =
            near == SIZE_MAX ? keys_.lowerBound(word) : lowerBoundNear(keys_, word, near);
        near = p;
        if (p < keys_.keyCount() && keys_.key(p) == word) {
          f.covered.push_back(static_cast<uint32_t>(p));
        }
      }
      std::sort(f.covered.begin(), f.covered.end());
      f.covered.erase(std::unique(f.covered.begin(), f.covered.end()), f.covered.end());
      f.range = rangeOf(block, near);
    }
  }
  // The reads, and the placing of normal blocks' records, on several threads (a block each at
  // a time: a batch spans a few dozen). With listedOnly each block is read into memory that its
  // thread keeps for the next one, and what the words take is copied out of it.
  const unsigned parts =
      file_.source && file_.source->readsInParallel() ? piecesFor(fetches.size()) : 1;
  runInParallel(parts, [&](unsigned part) {
    thread_local std::vector<unsigned char> scratch;
    for (size_t i = fetches.size() * part / parts; i < fetches.size() * (part + 1) / parts; ++i) {
      Fetch& f = fetches[i];
      if (!listedOnly) f.range = rangeOf(f.block);
      std::vector<unsigned char>& bytes = listedOnly ? scratch : f.held.bytes;
      bytes.resize(file_.pieceLength(static_cast<uint64_t>(f.held.block.offset)));
      f.placed = fetchBlock(f.held.block, bytes.data(), bytes.size(), f.range, f.got,
                            listedOnly ? &f.covered : nullptr);
      if (!listedOnly) continue;
      if (f.placed) {
        keepOnly(f.held.block, std::move(f.covered), f.held.bytes);
      } else {
        // For the plain reading below.
        f.held.bytes.assign(scratch.begin(), scratch.begin() + f.got);
      }
    }
  });
  // The plain reading, which only one thread may do, for blocks that need it.
  for (Fetch& f : fetches) {
    if (!f.placed) {
      const std::string_view piece(reinterpret_cast<const char*>(f.held.bytes.data()), f.got);
      readPlainly(f.block, f.held.block, piece, f.range);
      if (listedOnly) keepOnly(f.held.block, std::move(f.covered), f.held.bytes);
    }
    ahead_.emplace_back(f.block, std::move(f.held));
  }
  std::sort(ahead_.begin(), ahead_.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  return listedOnly ? fetches.size() : 0;
}

void EntryBlocks::keepOnly(Block& b, std::vector<uint32_t> covered,
                           std::vector<unsigned char>& bytes) {
  std::vector<KeyClues> kept;
  size_t size = 0;
  for (KeyClues& k : b.lists) {
    if (!std::binary_search(covered.begin(), covered.end(), k.key)) continue;
    if (k.stored) size += size_t{k.count} * kStoredRecordSize;
    kept.push_back(std::move(k));
  }
  // A list already made (the plain reading's) moves as it is; stored records are copied.
  bytes.resize(size);
  size_t at = 0;
  for (KeyClues& k : kept) {
    if (!k.stored) continue;
    const size_t n = size_t{k.count} * kStoredRecordSize;
    std::memcpy(bytes.data() + at, k.stored, n);
    k.stored = bytes.data() + at;
    at += n;
  }
  b.lists = std::move(kept);
  b.partial = true;
  b.covered = std::move(covered);
}

EntryBlocks::KeyClues* EntryBlocks::find(Block& b, std::string_view word) {
  auto& lists = b.lists;
  const size_t p = keys_.lowerBound(word);
  if (p >= keys_.keyCount() || keys_.key(p) != word) return nullptr;
  const auto it = std::lower_bound(lists.begin(), lists.end(), p,
                                   [](const KeyClues& l, size_t k) { return l.key < k; });
  if (it == lists.end() || it->key != p) return nullptr;
  return &*it;
}

const std::vector<ClueEntry>& EntryBlocks::listOf(size_t block, std::string_view word) {
  Block& b = blocks_[block];
  KeyClues* const it = find(b, word);
  if (!it) return kNoClues;
  if (it->stored) {
    it->clues.reserve(it->count);
    for (uint32_t r = 0; r < it->count; ++r) {
      it->clues.push_back(makeClueEntry(it->stored + r * size_t{kStoredRecordSize}));
    }
    it->stored = nullptr;
    const size_t bytes = it->clues.capacity() * sizeof(ClueEntry);
    b.listBytes += bytes;
    listBytes_ += bytes;
  }
  return it->clues;
}

bool EntryBlocks::sharesStart(size_t block) const {
  const int32_t offset = blocks_[block].offset;
  return offset >= 0 && file_.otherAt({static_cast<uint64_t>(offset), Landmark::EntryBlock,
                                       static_cast<uint32_t>(block)}) != nullptr;
}

void EntryBlocks::reportStranger(size_t block, uint64_t offset) {
  // The index gives this block a place where its records are not: the records there belong to
  // another block or another database, so none of them is taken.
  file_.report(loadProblem(LoadCause::Mismatched, DatabaseFile::Data,
                           "entry block " + std::to_string(block + 1) + " at byte " +
                               std::to_string(offset) +
                               " starts with a record of an entry outside it"));
}

EntryBlocks::Range EntryBlocks::rangeOf(size_t block, size_t near) const {
  // Compare key positions instead of words. Only entries within the block's key range get
  // records, and the first record of any other entry ends the block: the next block's records,
  // or a stop record before the next section, wherever the blocks lie. A block read on into
  // bytes that are no records (padding after the last one, a section after it) thus stops at
  // once, and a list already handed out never grows again.
  // The stop rule of the format, a record of an empty word, matters only in the last block: in
  // any other an empty word lies outside the range, unless the block's key is the empty word
  // itself, whose records the block then holds.
  const bool last = block + 1 == blocks_.size();
  Range range;
  const auto bound = [&](std::string_view key) {
    return near == SIZE_MAX ? keys_.lowerBound(key) : lowerBoundNear(keys_, key, near);
  };
  range.low = bound(blocks_[block].key);
  range.high = last ? keys_.keyCount() : bound(blocks_[block + 1].key);
  range.emptyKey = last && keys_.keyCount() > 0 && keys_.key(0).empty() ? 0 : kNoKey;
  return range;
}

void EntryBlocks::readBlock(size_t block, Block& b, std::vector<unsigned char>* scratch) {
  if (b.offset < 0 || !file_.readable()) return;
  ++file_.reads;
  const Range range = rangeOf(block);

  const uint64_t offset = static_cast<uint64_t>(b.offset);
  // Where another part starts too, at most one of the blocks there starts with a record of its
  // range (the ranges do not meet): the others are refused before room is taken for them.
  if (sharesStart(block) && !startsInRange(block)) {
    reportStranger(block, offset);
    return;
  }
  // Read straight into the arena, where a normal block's records stay as they are stored.
  const size_t want = file_.pieceLength(offset);
  unsigned char* bytes;
  if (scratch) {
    scratch->resize(want);
    bytes = scratch->data();
  } else {
    uint32_t piece = 0;
    bytes = reinterpret_cast<unsigned char*>(
        file_.arena.allocate(want, {ArenaOwner::EntryBlock, static_cast<uint32_t>(block)}, piece));
    b.since = piece;
  }
  size_t got = 0;
  if (!fetchBlock(b, bytes, want, range, got)) {
    readPlainly(block, b, std::string_view(reinterpret_cast<const char*>(bytes), got), range);
  }
  if (!scratch) {
    size_t listBytes = b.lists.capacity() * sizeof(KeyClues);
    for (const KeyClues& k : b.lists) listBytes += k.clues.capacity() * sizeof(ClueEntry);
    b.listBytes = listBytes;
    listBytes_ += listBytes;
  }
}

bool EntryBlocks::fetchBlock(Block& b, unsigned char* bytes, size_t want, const Range& range,
                             size_t& got, const std::vector<uint32_t>* only) {
  const uint64_t offset = static_cast<uint64_t>(b.offset);
  got = file_.source->readAt(offset, bytes, want);
  return keepStoredRecords(b, bytes, got, offset + got >= file_.size,
                           file_.nextLandmark(offset, Landmark::EntryBlock) - offset, range, only);
}

// The plain reading, for any file, from the bytes of `piece` on. A record of the block's range
// that would run past the start of another entry block (one starting with a record of its own
// range) shows the block out of place.
void EntryBlocks::readPlainly(size_t block, Block& b, std::string_view piece, const Range& range) {
  const uint64_t offset = static_cast<uint64_t>(b.offset);
  BlockInput in(*file_.source, offset, piece, file_.size);
  records_.clear();
  unsigned char record[kStoredRecordSize];
  bool cut = false, overrun = false;
  uint64_t end = file_.nextLandmark(offset, Landmark::EntryBlock);
  for (uint64_t at = offset;; at += kStoredRecordSize) {
    const unsigned char* p = in.take(4);
    if (!p) {
      cut = at < file_.size;
      break;
    }
    std::memcpy(record, p, 4);
    // An entry index outside the list reads as an empty word, as entryWord gives it.
    const uint32_t k = keys_.keyOfEntry(wire::le32(record));
    if (range.stopsAt(k)) break;
    if (at + kStoredRecordSize > end && end < file_.size) {
      end = file_.roomEnd(end, Landmark::EntryBlock);
      if (at + kStoredRecordSize > end && end < file_.size) {
        overrun = true;
        break;
      }
    }
    p = in.take(kStoredRecordSize - 4);
    if (!p) {
      cut = true;
      break;
    }
    std::memcpy(record + 4, p, kStoredRecordSize - 4);
    records_.emplace_back(k, makeClueEntry(record));
  }
  if (overrun) {
    file_.reportOverrun({offset, Landmark::EntryBlock, static_cast<uint32_t>(block)}, end);
    return;
  }
  if (cut) {
    file_.report(loadProblem(LoadCause::Truncated, DatabaseFile::Data,
                             "entry block " + std::to_string(block + 1) + " at byte " +
                                 std::to_string(offset) + " ends inside a record",
                             file_.size));
  } else if (records_.empty()) {
    reportStranger(block, offset);
    return;
  }
  // A key's records keep their file order; in a valid file they already come key by key.
  const auto byKey = [](const auto& a, const auto& c) { return a.first < c.first; };
  if (!std::is_sorted(records_.begin(), records_.end(), byKey)) {
    std::stable_sort(records_.begin(), records_.end(), byKey);
  }
  for (size_t i = 0; i < records_.size();) {
    size_t j = i + 1;
    while (j < records_.size() && records_[j].first == records_[i].first) ++j;
    std::vector<ClueEntry> list;
    list.reserve(j - i);
    for (size_t r = i; r < j; ++r) list.push_back(records_[r].second);
    b.lists.push_back({records_[i].first, static_cast<uint32_t>(j - i), nullptr, std::move(list)});
    i = j;
  }
}

// Lists the keys of a normal block read whole into `bytes` (`atEnd`: they run to the end of the
// file), each with its stored records: true when the block starts with a record of its range,
// every record up to the one that stops the block lies whole in the bytes, and the keys ascend,
// as in a normal file. Otherwise false, having listed nothing, and the plain reading takes over
// (which also reports a block that does not start with a record of its range or is cut short).
// With `only`, just the keys in it (ascending) that have records are listed.
bool EntryBlocks::keepStoredRecords(Block& b, const unsigned char* bytes, size_t size, bool atEnd,
                                    uint64_t room, const Range& range,
                                    const std::vector<uint32_t>* only) {
  const auto keyAt = [&](size_t at) { return keys_.keyOfEntry(wire::le32(bytes + at)); };
  // The whole records first, then what is left after them: the key of a record cut short may
  // still stop the block, and nothing at all may be left only at the end of the file.
  const size_t whole = size / kStoredRecordSize * kStoredRecordSize;
  size_t pos = 0;
  size_t groups = 0;
  uint32_t previous = kNoKey;
  bool stopped = false;
  if (keys_.identityKeys()) {
    // Key positions are entry indices, and an index outside the list lies outside every range:
    // one subtraction tells whether a record stops the block. This loop runs for every record of
    // a walk over many entries.
    const uint32_t low = static_cast<uint32_t>(range.low);
    const uint32_t span =
        static_cast<uint32_t>(range.high > range.low ? range.high - range.low : 0);
    previous = low;
    for (; pos < whole; pos += kStoredRecordSize) {
      const uint32_t k = wire::le32(bytes + pos);
      if (k - low >= span || k == range.emptyKey) {
        stopped = true;
        break;
      }
      if (k < previous) return false;
      groups += k != previous;
      previous = k;
    }
    ++groups;
  } else {
    for (; pos < whole; pos += kStoredRecordSize) {
      const uint32_t k = keyAt(pos);
      if (range.stopsAt(k)) {
        stopped = true;
        break;
      }
      if (previous != kNoKey && k < previous) return false;
      groups += k != previous;
      previous = k;
    }
  }
  if (!stopped) {
    if (size - pos >= 4) {
      if (!range.stopsAt(keyAt(pos))) return false;
    } else if (!atEnd || size != pos) {
      return false;
    }
  }
  // Records running past the next entry block's start are left to the plain reading, which
  // tells whether that block is there.
  if (pos == 0 || pos > room) return false;
  if (only) {
    // The records ascend by key: each key's are found by bisection.
    const size_t records = pos / kStoredRecordSize;
    const auto firstAtLeast = [&](size_t from, uint32_t key) {
      size_t lo = from, hi = records;
      while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (keyAt(mid * kStoredRecordSize) < key) {
          lo = mid + 1;
        } else {
          hi = mid;
        }
      }
      return lo;
    };
    size_t from = 0;
    for (const uint32_t k : *only) {
      from = firstAtLeast(from, k);
      const size_t end = firstAtLeast(from, k + 1);
      if (end > from) {
        b.lists.push_back(
            {k, static_cast<uint32_t>(end - from), bytes + from * kStoredRecordSize, {}});
      }
      from = end;
    }
    return true;
  }
  b.lists.reserve(groups);
  for (size_t at = 0; at < pos;) {
    const uint32_t k = keyAt(at);
    size_t end = at + kStoredRecordSize;
    while (end < pos && keyAt(end) == k) end += kStoredRecordSize;
    b.lists.push_back({k, static_cast<uint32_t>((end - at) / kStoredRecordSize), bytes + at, {}});
    at = end;
  }
  return true;
}
