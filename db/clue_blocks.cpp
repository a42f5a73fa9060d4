#include "db/clue_blocks.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/parallel.h"
#include "base/wire.h"
#include "db/clue_entry.h"

namespace {

// Each clue needs at least its length byte and its 4-byte answer count.
constexpr uint64_t kMinClueBytes = 5;
// What a block read as absent holds: every clue empty.
const unsigned char kNoClue[kMinClueBytes] = {};
const uint32_t kNoClueAt[kClueBlockSize] = {};
// Waking a thread costs about as much as reading a few dozen blocks, and threads that fill
// fresh memory at the same time slow each other down, so only this many blocks or more are
// handed to each thread.
constexpr size_t kBlocksPerThread = 32;

}  // namespace

unsigned char* ClueBlocks::allocateFor(size_t block, size_t bytes) {
  uint32_t piece = 0;
  char* p =
      file_.arena.allocate(bytes, {ArenaOwner::ClueBlock, static_cast<uint32_t>(block)}, piece);
  uint32_t& since = blocks_[block].since;
  if (since == 0 || piece < since) since = piece;
  return reinterpret_cast<unsigned char*>(p);
}

bool ClueBlocks::drop(size_t block, uint32_t piece) {
  if (block >= blockCount_) return false;
  Block& b = blocks_[block];
  if (b.since == 0 || b.since > piece) return false;
  b = Block{};
  singleBytes_[block] = 0;
  passed_.clear();
  passedBefore_.clear();
  passedAt_.clear();
  return true;
}

bool ClueBlocks::sharesStart(size_t block) const {
  const int32_t offset = offsets_[block];
  return offset >= 0 && file_.otherAt({static_cast<uint64_t>(offset), Landmark::ClueBlock,
                                       static_cast<uint32_t>(block)},
                                      Landmark::ClueBlock) != nullptr;
}

void ClueBlocks::readCount(int32_t clueSectionOffset, const std::vector<int32_t>& blockOffsets) {
  offsets_ = blockOffsets;
  unsigned char bytes[4];
  if (clueSectionOffset < 0 ||
      file_.source->readAt(static_cast<uint64_t>(clueSectionOffset), bytes, 4) != 4) {
    return;
  }
  storedCount_ = wire::le32(bytes);
  count_ = static_cast<uint32_t>(std::min<uint64_t>(wire::le32(bytes), file_.size / kMinClueBytes));
  const size_t blocks = (uint64_t{count_} + kClueBlockSize - 1) / kClueBlockSize;
  blockCount_ = std::min(blocks, offsets_.size());
  singleBytes_.assign(blockCount_, 0);
  if (blockCount_ > 0) {
    blockMemory_ = PageBuffer(blockCount_ * sizeof(Block));
    blocks_ = reinterpret_cast<Block*>(blockMemory_.data());
  }
}

const unsigned char* ClueBlocks::stored(uint32_t clueIndex) {
  if (clueIndex >= count_ || clueIndex / kClueBlockSize >= blockCount_) return nullptr;
  if (const unsigned char* clue = readAlready(clueIndex)) return clue;
  readWanted({clueIndex});
  return readAlready(clueIndex);
}

const unsigned char* ClueBlocks::readAlready(uint32_t clueIndex) const {
  // A clue kept by the last selection is the same bytes wherever else it is kept too.
  if (const unsigned char* kept = keptByRank(clueIndex)) return kept;
  const Block& b = blocks_[clueIndex / kClueBlockSize];
  const uint32_t place = clueIndex % kClueBlockSize;
  if (b.clueAt) return b.base + b.clueAt[place];
  if (b.singleCount == 0) return nullptr;
  const uint64_t word = b.singles->marked[place / 64];
  const uint64_t bit = uint64_t{1} << (place % 64);
  if (!(word & bit)) return nullptr;
  return b.singleAt[b.singles->before[place / 64] + __builtin_popcountll(word & (bit - 1))];
}

ClueView ClueBlocks::clue(uint32_t clueIndex) {
  const unsigned char* clue = stored(clueIndex);
  if (!clue) return {};
  const unsigned char* count = clue + 1 + *clue;
  return {std::string_view(reinterpret_cast<const char*>(clue + 1), *clue),
          AnswerList(count + 4, wire::le32(count))};
}

std::string_view ClueBlocks::text(uint32_t clueIndex) {
  const unsigned char* clue = stored(clueIndex);
  if (!clue) return {};
  return std::string_view(reinterpret_cast<const char*>(clue + 1), *clue);
}

AnswerList ClueBlocks::answers(uint32_t clueIndex) {
  return clue(clueIndex).answers;
}

void ClueBlocks::readBlock(size_t block) {
  Fetch fetch = startBlock(block);
  if (!fetch.readable || !fetchBlock(fetch)) finishBlock(fetch);
}

void ClueBlocks::readPlainly(size_t block, std::vector<unsigned char>& scratch) {
  Fetch fetch = startBlock(block);
  if (fetch.readable) {
    scratch.resize(file_.pieceLength(fetch.offset));
    const size_t got = file_.source->readAt(fetch.offset, scratch.data(), scratch.size());
    fetch.piece = std::string_view(reinterpret_cast<const char*>(scratch.data()), got);
  }
  finishBlock(fetch);
}

// A clue block is read in up to three steps, so that the middle one, the read itself and the
// placing of a normal block's clues, can run on any thread: the first and last use what only
// one thread may (the read count, the scratch lists of the plain reading).
ClueBlocks::Fetch ClueBlocks::startBlock(size_t block) {
  Fetch fetch;
  fetch.block = block;
  const uint32_t first = static_cast<uint32_t>(block * kClueBlockSize);
  fetch.count = std::min(kClueBlockSize, count_ - first);
  const int32_t offset = offsets_[block];
  if (offset < 0 || !file_.readable()) return fetch;
  // Two clue blocks cannot both start here, and which of them the clues there are is not known:
  // both read as absent.
  const Landmark self{static_cast<uint64_t>(offset), Landmark::ClueBlock,
                      static_cast<uint32_t>(block)};
  if (const Landmark* other = file_.otherAt(self, Landmark::ClueBlock)) {
    file_.report(loadProblem(LoadCause::Mismatched, DatabaseFile::Data,
                             BlockFile::nameOf(self) + " at byte " + std::to_string(offset) +
                                 " lies on " + BlockFile::nameOf(*other)));
    return fetch;
  }
  ++file_.reads;
  fetch.readable = true;
  fetch.offset = static_cast<uint64_t>(offset);
  return fetch;
}

// Reads the block straight into the arena, with one read, and places its clues there; false
// when the block needs the plain reading instead, which starts from the same bytes. Blocks are
// always copied, never lent: where the system caches a file in large pieces, touching a block
// in a mapping would map, and count as resident, the whole piece around it.
bool ClueBlocks::fetchBlock(Fetch& fetch) {
  const size_t want = file_.pieceLength(fetch.offset);
  unsigned char* bytes = allocateFor(fetch.block, want);
  const size_t got = file_.source->readAt(fetch.offset, bytes, want);
  fetch.piece = std::string_view(reinterpret_cast<const char*>(bytes), got);
  // The clues must lie before the next landmark; past it the plain reading decides.
  const uint64_t room = file_.nextLandmark(fetch.offset) - fetch.offset;
  return placeClues(fetch.block, fetch.count, bytes,
                    static_cast<size_t>(std::min<uint64_t>(got, room)));
}

void ClueBlocks::finishBlock(const Fetch& fetch) {
  uint64_t end = 0;
  const Reading reading = readClues(fetch.block, fetch.count, fetch.offset, fetch.piece, end);
  if (reading == Reading::Whole || !fetch.readable) return;
  if (reading == Reading::Overrun) {
    file_.reportOverrun({fetch.offset, Landmark::ClueBlock, static_cast<uint32_t>(fetch.block)},
                        end);
    return;
  }
  file_.report(loadProblem(LoadCause::Truncated, DatabaseFile::Data,
                           "clue block " + std::to_string(fetch.block + 1) + " at byte " +
                               std::to_string(fetch.offset) + " ends before its " +
                               std::to_string(fetch.count) + " clues",
                           file_.size));
}

void ClueBlocks::ensureAll(const std::vector<uint32_t>& clueIndices) {
  std::vector<uint32_t> wanted;
  for (uint32_t c : clueIndices) {
    if (c < count_ && c / kClueBlockSize < blockCount_ && !readAlready(c)) wanted.push_back(c);
  }
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  readWanted(wanted);
}

void ClueBlocks::readBlocks(const std::vector<size_t>& blocks) {
  const unsigned parts =
      static_cast<unsigned>(std::min<size_t>(parallelParts(), blocks.size() / kBlocksPerThread));
  if (parts <= 1 || !file_.source || !file_.source->readsInParallel()) {
    for (size_t block : blocks) readBlock(block);
    return;
  }
  std::vector<Fetch> fetches;
  fetches.reserve(blocks.size());
  for (size_t block : blocks) fetches.push_back(startBlock(block));
  runInParallel(parts, [&](unsigned part) {
    const size_t n = fetches.size();
    for (size_t i = n * part / parts; i < n * (part + 1) / parts; ++i) {
      Fetch& fetch = fetches[i];
      fetch.placed = fetch.readable && fetchBlock(fetch);
    }
  });
  for (const Fetch& fetch : fetches) {
    if (!fetch.placed) finishBlock(fetch);
  }
}

// Places the clues read into the arena at `bytes` when all `count` of them lie whole in the
// `size` bytes, as they do in a normal file: kept there as they are stored; false otherwise
// (having placed nothing that is used).
bool ClueBlocks::placeClues(size_t block, uint32_t count, const unsigned char* bytes, size_t size) {
  auto* at = allocateArrayFor<uint32_t>(block, count);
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
  Block& b = blocks_[block];
  b.base = bytes;
  b.clueAt = at;
  return true;
}

// The plain reading of a clue block, one field after the other, for any file: a clue ends the
// block when its text, count or items cannot be read, and a count is trusted only as far as the
// rest of the block's room could hold it. The clues read are stored as the file stores them,
// each with the number of answers actually read; clues not read get an empty text and list. A
// block with a clue running past its room is not where the index says: it reads as absent,
// every clue empty.
ClueBlocks::Reading ClueBlocks::readClues(size_t block, uint32_t count, uint64_t offset,
                                          std::string_view piece, uint64_t& end) {
  // First an empty clue, for the clues not read.
  clueBytes_.assign(kMinClueBytes, '\0');
  clueAt_.assign(count, 0);
  ByteSource* data = file_.source.get();
  end = file_.nextLandmark(offset);
  // Whether the bytes up to `to` run past the block's room into another part: past the next
  // landmark where a part starts (not an entry block that the index gives where its records
  // are not). At the end of the file the reading goes on until a read fails, as for any file
  // cut short.
  const auto pastRoom = [&](uint64_t to) {
    if (to > end && end < file_.size) end = file_.roomEnd(end);
    return to > end && end < file_.size;
  };
  uint32_t whole = 0;  // clues read with all their answers
  Reading reading = Reading::Cut;
  if (data && !piece.empty()) {
    BlockInput in(*data, offset, piece, file_.size);
    uint64_t position = offset;
    for (uint32_t j = 0; j < count; ++j) {
      if (pastRoom(position + 1)) {
        reading = Reading::Short;
        break;
      }
      const unsigned char* p = in.take(1);
      if (!p) break;
      const size_t length = *p;
      if (pastRoom(position + 1 + length + 4)) {
        reading = Reading::Overrun;
        break;
      }
      p = in.take(length);
      if (!p) break;
      clueAt_[j] = static_cast<uint32_t>(clueBytes_.size());
      clueBytes_.push_back(static_cast<char>(length));
      clueBytes_.append(reinterpret_cast<const char*>(p), length);
      const size_t countAt = clueBytes_.size();
      clueBytes_.append(4, '\0');
      position += 1 + length;

      uint32_t n;
      if (!in.readLe32(n)) break;
      position += 4;
      if (pastRoom(position + 4 * uint64_t{n})) {
        reading = Reading::Overrun;
        break;
      }
      const uint64_t fits = position < end ? (end - position) / 4 : 0;
      uint64_t left = std::min<uint64_t>(n, fits);
      uint32_t got = 0;
      while (left > 0) {
        const size_t step = static_cast<size_t>(std::min<uint64_t>(left, 4096));
        p = in.take(step * 4);
        if (!p) break;
        clueBytes_.append(reinterpret_cast<const char*>(p), step * 4);
        got += static_cast<uint32_t>(step);
        left -= step;
        position += step * 4;
      }
      for (int k = 0; k < 4; ++k) clueBytes_[countAt + k] = static_cast<char>(got >> (8 * k));
      if (got < n) break;
      ++whole;
    }
  }
  if (whole == count) reading = Reading::Whole;
  Block& b = blocks_[block];
  if (reading == Reading::Overrun || clueBytes_.size() == kMinClueBytes) {
    b.base = kNoClue;
    b.clueAt = kNoClueAt;
    return reading;
  }
  unsigned char* base = allocateFor(block, clueBytes_.size());
  std::memcpy(base, clueBytes_.data(), clueBytes_.size());
  auto* clueAt = allocateArrayFor<uint32_t>(block, clueAt_.size());
  if (!clueAt_.empty()) std::memcpy(clueAt, clueAt_.data(), clueAt_.size() * sizeof(uint32_t));
  b.base = base;
  b.clueAt = clueAt;
  return reading;
}
