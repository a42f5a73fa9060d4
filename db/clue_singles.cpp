// The clues of ClueBlocks read without their whole blocks: one by one through the clue offset
// index, and the pass over the whole clue section that tests every text once.
#include <algorithm>
#include <atomic>
#include <vector>

#include "base/parallel.h"
#include "base/wire.h"
#include "db/clue_blocks.h"
#include "db/clue_entry.h"

namespace {

// A block of which more clues than this are wanted at once is read whole: one read of the block
// (some 40 KB in a large database) then costs less than two small reads for each clue.
constexpr size_t kSinglesPerBlock = 8;
// Clues read one by one on each thread at the least: fewer cost less than waking the threads.
// Many more are split into pieces of as many, which the threads take as they come free, so that
// one slow to wake or held up does not hold up the others.
constexpr size_t kSinglesPerThread = 128;
// Index items read with one read for wanted clues of a block lying within this many clues.
constexpr uint32_t kSpanRun = 64;
// The bytes of wanted clues of a block read with one read when this many bytes or fewer lie
// between them: reading them costs less than another read.
constexpr uint64_t kGap = 4096;
// Blocks tested on one thread at a time by select(): 8 blocks of 1000 clues fill whole 64-bit
// words of the selection, so no two threads ever write the same word.
constexpr size_t kBlocksPerGroup = 8;
static_assert(kBlocksPerGroup * kClueBlockSize % 64 == 0, "groups must fill whole words");

// The stored clue at `bytes` is exactly `length` bytes long and gives `check`.
bool wholeClue(const unsigned char* bytes, size_t length, uint32_t check) {
  if (length < 5 || size_t{1} + bytes[0] + 4 > length) return false;
  const uint64_t answers = wire::le32(bytes + 1 + bytes[0]);
  return 1 + bytes[0] + 4 + 4 * answers == length && byteCheck(bytes, length) == check;
}

std::string_view textOf(const unsigned char* stored) {
  return std::string_view(reinterpret_cast<const char*>(stored + 1), stored[0]);
}

// One past the stored clue at `bytes`, which is whole.
size_t storedLength(const unsigned char* bytes) {
  return 1 + bytes[0] + 4 + 4 * size_t{wire::le32(bytes + 1 + bytes[0])};
}

}  // namespace

bool ClueBlocks::useOffsets(std::unique_ptr<ByteSource> source, int32_t clueSectionOffset,
                            uint32_t clueptrsCheck) {
  offsetIndex_.close();
  if (!source || !file_.source || clueSectionOffset < 0) return false;
  return offsetIndex_.open(std::move(source), count_, static_cast<uint32_t>(clueSectionOffset),
                           file_.size, clueptrsCheck);
}

void ClueBlocks::readWanted(const std::vector<uint32_t>& wanted) {
  std::vector<size_t> whole;
  std::vector<SingleFetch> fetches;
  // A changed file is read no more: its blocks go the whole-block way, which reads them as absent.
  const bool readable = file_.readable();
  for (size_t i = 0; i < wanted.size();) {
    const size_t block = wanted[i] / kClueBlockSize;
    size_t end = i + 1;
    while (end < wanted.size() && wanted[end] / kClueBlockSize == block) ++end;
    if (readable && offsetIndex_.isOpen() && end - i <= kSinglesPerBlock && offsets_[block] >= 0 &&
        !sharesStart(block)) {
      SingleFetch& fetch = fetches.emplace_back();
      fetch.block = block;
      fetch.clues.assign(wanted.begin() + i, wanted.begin() + end);
    } else {
      whole.push_back(block);
    }
    i = end;
  }
  size_t singles = 0;
  for (const SingleFetch& fetch : fetches) singles += fetch.clues.size();
  const unsigned parts = static_cast<unsigned>(
      std::min<size_t>(fetches.size(), piecesFor(singles / kSinglesPerThread)));
  if (parts > 1 && file_.source->readsInParallel() && offsetIndex_.readsInParallel()) {
    // The threads note in each block's entry where its clues are kept: written here first, as
    // the entries were read when the clues were wanted, so that no thread writes a page of them
    // that still maps the system's zero page. Such a first write costs a fault whose flush
    // interrupts every other thread that runs.
    for (const SingleFetch& fetch : fetches) {
      volatile uint32_t& since = blocks_[fetch.block].since;
      since = since;
    }
    runInParallel(parts, [&](unsigned part) {
      const size_t n = fetches.size();
      for (size_t i = n * part / parts; i < n * (part + 1) / parts; ++i) {
        fetches[i].read = fetchSingles(fetches[i]);
      }
    });
  } else {
    for (SingleFetch& fetch : fetches) fetch.read = fetchSingles(fetch);
  }
  for (SingleFetch& fetch : fetches) {
    if (!fetch.read) {
      // The index does not describe this file: it is used no more, and the block is read whole.
      offsetIndex_.close();
      whole.push_back(fetch.block);
      continue;
    }
    std::vector<uint16_t> places;
    for (uint32_t c : fetch.clues) places.push_back(static_cast<uint16_t>(c % kClueBlockSize));
    addSingles(fetch.block, places, fetch.at);
    singleReads_ += fetch.clues.size();
  }
  std::sort(whole.begin(), whole.end());
  readBlocks(whole);
}

// Reads the index items and then the bytes of the wanted clues, into the arena: true when each
// lies in its block, where the index says, whole, and gives the check the index holds. Clues
// that lie near one another are read together: the items of clues within kSpanRun of each other
// with one read, the bytes of clues at most kGap bytes apart with one read.
bool ClueBlocks::fetchSingles(SingleFetch& fetch) {
  const uint64_t blockStart = static_cast<uint64_t>(offsets_[fetch.block]);
  const uint64_t roomEnd = file_.nextLandmark(blockStart);
  const std::vector<uint32_t>& clues = fetch.clues;
  // Kept for the thread's next fetch: a heavy entry's listing makes thousands.
  thread_local std::vector<ClueSpan> spans, run;
  thread_local std::vector<unsigned char> bytes;
  spans.resize(clues.size());
  for (size_t i = 0; i < clues.size();) {
    size_t end = i + 1;
    while (end < clues.size() && clues[end] - clues[end - 1] < kSpanRun) ++end;
    const uint32_t first = clues[i];
    run.resize(clues[end - 1] - first + 1);
    if (!offsetIndex_.spans(first, static_cast<uint32_t>(run.size()), run.data())) return false;
    for (size_t k = i; k < end; ++k) spans[k] = run[clues[k] - first];
    i = end;
  }
  for (size_t i = 0; i < spans.size(); ++i) {
    const ClueSpan& span = spans[i];
    if (span.offset < blockStart || span.length > kBlockPiece) return false;
    // A clue of the block lies before the next landmark, as the whole block normally does.
    if (span.offset + span.length > roomEnd) return false;
    if (clues[i] % kClueBlockSize == 0 && span.offset != blockStart) return false;
    // Clues are stored in the order of their indices.
    if (i > 0 && span.offset < spans[i - 1].offset + spans[i - 1].length) return false;
  }
  fetch.at.clear();
  // Only the clues are kept, not what lies between them, all in one piece of the arena: the
  // threads reading other blocks meanwhile take turns for it.
  size_t kept = 0;
  for (const ClueSpan& span : spans) kept += span.length;
  // The clues of a block lie one after another before the next landmark: all its clues read one
  // by one, these and those before, take no more than that. An index that gives several clues
  // the bytes of one does not describe the file.
  if (uint64_t{singleBytes_[fetch.block]} + kept > roomEnd - blockStart) return false;
  unsigned char* to = allocateFor(fetch.block, kept);
  for (size_t i = 0; i < spans.size();) {
    size_t end = i + 1;
    while (end < spans.size() &&
           spans[end].offset - (spans[end - 1].offset + spans[end - 1].length) <= kGap &&
           spans[end].offset + spans[end].length - spans[i].offset <= kBlockPiece) {
      ++end;
    }
    const uint64_t from = spans[i].offset;
    const size_t length = static_cast<size_t>(spans[end - 1].offset + spans[end - 1].length - from);
    // A clue read alone goes straight to where it is kept.
    const bool direct = end - i == 1;
    if (!direct) bytes.resize(length);
    if (file_.source->readAt(from, direct ? to : bytes.data(), length) != length) return false;
    for (size_t k = i; k < end; ++k) {
      const ClueSpan& span = spans[k];
      if (!direct) std::copy_n(bytes.data() + (span.offset - from), span.length, to);
      if (!wholeClue(to, span.length, span.check)) return false;
      fetch.at.push_back(to);
      to += span.length;
    }
    i = end;
  }
  return true;
}

void ClueBlocks::addSingles(size_t block, const std::vector<uint16_t>& places,
                            const std::vector<const unsigned char*>& at) {
  for (const unsigned char* stored : at) {
    singleBytes_[block] += static_cast<uint32_t>(storedLength(stored));
  }
  Block& b = blocks_[block];
  const uint32_t had = b.singleCount;
  const uint32_t count = had + static_cast<uint32_t>(places.size());
  // The arena's memory comes zero-filled: no place marked.
  if (!b.singles) b.singles = allocateArrayFor<SinglePlaces>(block, 1);
  if (count > b.singleCapacity) {
    // Room to grow by half as much again, so that a block whose clues are read a few at a time,
    // query after query, takes a new array only now and then.
    const uint32_t capacity =
        std::min<uint32_t>(kClueBlockSize, std::max<uint32_t>(count + count / 2, 8));
    auto* where = allocateArrayFor<const unsigned char*>(block, capacity);
    if (had > 0) std::copy(b.singleAt, b.singleAt + had, where);
    b.singleAt = where;
    b.singleCapacity = static_cast<uint16_t>(capacity);
  }
  SinglePlaces& singles = *b.singles;
  // Both lists are in place order and share no place: merge them from the back, in place, the
  // places of the kept ones walked from the last marked bit down.
  size_t word = kPlaceWords;
  uint64_t left = 0;  // the marked bits of `word` not yet walked
  const auto lastKept = [&]() -> size_t {
    while (left == 0) left = singles.marked[--word];
    return word * 64 + 63 - static_cast<size_t>(__builtin_clzll(left));
  };
  size_t i = had, j = places.size(), k = count;
  while (j > 0) {
    --k;
    if (i > 0 && lastKept() > places[j - 1]) {
      --i;
      left &= ~(uint64_t{1} << (63 - __builtin_clzll(left)));
      b.singleAt[k] = b.singleAt[i];
    } else {
      --j;
      b.singleAt[k] = at[j];
    }
  }
  for (uint16_t place : places) singles.marked[place / 64] |= uint64_t{1} << (place % 64);
  uint16_t before = 0;
  for (size_t w = 0; w < kPlaceWords; ++w) {
    singles.before[w] = before;
    before = static_cast<uint16_t>(before + __builtin_popcountll(singles.marked[w]));
  }
  b.singleCount = static_cast<uint16_t>(count);
}

ClueTextSelection ClueBlocks::select(const std::function<bool(std::string_view)>& test,
                                     const bytescan::EitherRun& givenRun) {
  const bool emptyPasses = test(std::string_view());
  // An empty text holds no run: one that passes shows that the run is not required.
  const bytescan::EitherRun run = emptyPasses ? bytescan::EitherRun() : givenRun;
  ClueTextSelection selection(count_, emptyPasses);
  // Clues beyond the blocks the index lists read as empty.
  if (emptyPasses) {
    for (uint32_t c = static_cast<uint32_t>(blockCount_ * kClueBlockSize); c < count_; ++c) {
      selection.mark(c);
    }
  }
  const size_t groups = (blockCount_ + kBlocksPerGroup - 1) / kBlocksPerGroup;
  const unsigned parts = piecesFor(groups);
  const bool parallel = parts > 1 && file_.source && file_.source->readsInParallel();
  // Checked once for the whole walk: a changed file is read no more.
  const bool readable = file_.readable();
  std::vector<std::vector<size_t>> plain(parallel ? parts : 1);  // blocks to read the plain way
  std::atomic<uint64_t> reads{0};
  // Where each block's clues that pass are stored, in index order (null: read as empty).
  passed_.clear();
  passedBefore_.clear();
  passedAt_.clear();
  std::vector<std::vector<const unsigned char*>> passedOf(blockCount_);

  const auto testBlock = [&](size_t block, std::vector<unsigned char>& buffer,
                             std::vector<size_t>& plainBlocks) {
    const uint32_t first = static_cast<uint32_t>(block * kClueBlockSize);
    const uint32_t count = std::min(kClueBlockSize, count_ - first);
    const Block& b = blocks_[block];
    std::vector<const unsigned char*>& passedAt = passedOf[block];
    if (b.clueAt) {
      for (uint32_t j = 0; j < count; ++j) {
        if (!test(textOf(b.base + b.clueAt[j]))) continue;
        selection.mark(first + j);
        passedAt.push_back(b.base + b.clueAt[j]);
      }
      return;
    }
    if (!readable || offsets_[block] < 0) {
      // The block reads as empty clues.
      if (emptyPasses) {
        for (uint32_t j = 0; j < count; ++j) selection.mark(first + j);
        passedAt.assign(count, nullptr);
      }
      return;
    }
    // A block that shares its start with another reads as absent, which the plain way reports.
    if (sharesStart(block)) {
      plainBlocks.push_back(block);
      return;
    }
    const uint64_t offset = static_cast<uint64_t>(offsets_[block]);
    buffer.resize(file_.pieceLength(offset));
    // The clues must lie before the next landmark; past it the plain reading decides.
    const size_t got = static_cast<size_t>(
        std::min<uint64_t>(file_.source->readAt(offset, buffer.data(), buffer.size()),
                           file_.nextLandmark(offset) - offset));
    reads.fetch_add(1, std::memory_order_relaxed);
    // The clues as a normal block holds them, each whole in the bytes read; any other block is
    // read the plain way afterwards.
    std::vector<uint32_t> starts(count);
    size_t pos = 0;
    for (uint32_t j = 0; j < count; ++j) {
      if (pos >= got || pos + 1 + buffer[pos] + 4 > got) {
        plainBlocks.push_back(block);
        return;
      }
      const size_t itemsAt = pos + 1 + buffer[pos] + 4;
      const uint64_t n = wire::le32(buffer.data() + itemsAt - 4);
      if (n > (got - itemsAt) / 4) {
        plainBlocks.push_back(block);
        return;
      }
      starts[j] = static_cast<uint32_t>(pos);
      pos = itemsAt + 4 * n;
    }
    std::vector<uint16_t> places;
    size_t keptBytes = 0;
    // The clues that pass and were not read before, beside those that were (which stay where
    // they are kept): for the places of both in passedAt.
    std::vector<uint32_t> passed;
    const auto testClue = [&](uint32_t j) {
      const unsigned char* stored = buffer.data() + starts[j];
      if (!test(textOf(stored))) return;
      selection.mark(first + j);
      passed.push_back(j);
      if (!readAlready(first + j)) {
        places.push_back(static_cast<uint16_t>(j));
        keptBytes += storedLength(stored);
      }
    };
    if (run.empty()) {
      for (uint32_t j = 0; j < count; ++j) testClue(j);
    } else {
      // The places where the run lies, ascending, each in the clue that starts last before it;
      // a clue is tested when one lies whole within its text, once.
      uint32_t j = 0;
      uint32_t tested = count;
      bytescan::forEachRun(buffer.data(), pos, run, [&](size_t at) {
        while (j + 1 < count && starts[j + 1] <= at) ++j;
        const size_t text = starts[j] + 1;
        if (j == tested || at < text || at + run.size() > text + buffer[starts[j]]) return;
        tested = j;
        testClue(j);
      });
    }
    if (places.empty()) {
      for (uint32_t j : passed) passedAt.push_back(readAlready(first + j));
      return;
    }
    unsigned char* kept = allocateFor(block, keptBytes);
    std::vector<const unsigned char*> at;
    at.reserve(places.size());
    for (uint16_t j : places) {
      const unsigned char* stored = buffer.data() + starts[j];
      const size_t length = storedLength(stored);
      std::copy(stored, stored + length, kept);
      at.push_back(kept);
      kept += length;
    }
    addSingles(block, places, at);
    for (uint32_t j : passed) passedAt.push_back(readAlready(first + j));
  };

  const auto testGroups = [&](size_t from, size_t to, std::vector<size_t>& plainBlocks) {
    std::vector<unsigned char> buffer;
    for (size_t g = from; g < to; ++g) {
      for (size_t block = g * kBlocksPerGroup;
           block < std::min(blockCount_, (g + 1) * kBlocksPerGroup); ++block) {
        testBlock(block, buffer, plainBlocks);
      }
    }
  };
  if (parallel) {
    runInParallel(parts, [&](unsigned part) {
      testGroups(groups * part / parts, groups * (part + 1) / parts, plain[part]);
    });
  } else {
    testGroups(0, groups, plain[0]);
  }
  file_.reads += reads.load();
  std::vector<unsigned char> scratch;
  for (const std::vector<size_t>& blocks : plain) {
    for (size_t block : blocks) {
      readPlainly(block, scratch);
      const uint32_t first = static_cast<uint32_t>(block * kClueBlockSize);
      const Block& b = blocks_[block];
      for (uint32_t j = 0; j < std::min(kClueBlockSize, count_ - first); ++j) {
        if (!test(textOf(b.base + b.clueAt[j]))) continue;
        selection.mark(first + j);
        passedOf[block].push_back(b.base + b.clueAt[j]);
      }
    }
  }
  // The clues that passed by rank. Those of indices past the blocks the index lists read as
  // empty, and are not kept.
  const size_t words = (size_t{count_} + 63) / 64;
  passed_.resize(words);
  passedBefore_.resize(words);
  uint32_t before = 0;
  for (size_t w = 0; w < words; ++w) {
    passed_[w] = selection.word(w);
    passedBefore_[w] = before;
    before += static_cast<uint32_t>(__builtin_popcountll(passed_[w]));
  }
  passedAt_.reserve(before);
  for (const auto& at : passedOf) passedAt_.insert(passedAt_.end(), at.begin(), at.end());
  passedAt_.resize(before, nullptr);
  return selection;
}
