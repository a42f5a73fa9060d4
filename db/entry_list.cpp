// The entry list is walked once at start-up, word by word (a length byte, then the word), to
// find how many whole words there are, where every 8th begins (the anchors that lowerBound and
// the key walks start from), whether they ascend, and whether their bytes alone tell them apart.
// The walks, all giving the same result and anchors as the plain one:
// - The plain walk (EntryScanner::scan, scanUpTo): from offset 0 on one thread, one piece of read
//   bytes after the other. It runs for small lists, for a source read one piece at a time, and
//   to finish what the others leave. It compares 8-byte prefixes, the whole words only when
//   those are equal, and skips the end and count checks in stretches that cannot reach either.
// - The walk in one round (scanInOneRound): for lent bytes (a mapping) split into pieces. It
//   relies on every length byte lying below "0" while no byte of a word does, as the builder
//   writes them: then each byte below "0" starts a word, so a piece's first such byte is its
//   first word and the words before it are as many as such bytes before it. Each piece walks
//   its words with their true positions at once. The invariant is not trusted: the walk is
//   accepted only when every piece ends where the next began with the count the next assumed.
//   It gains a second pass over the bytes.
// - The walk with a joining round (scanInParts): for any bytes, lent or read on several threads.
//   Each piece is first walked from its first byte as if a word began there; that walk soon
//   lands on a true word start and follows the true walk. A short serial round follows the true
//   walk into each piece until it meets an offset the first walk visited, which gives each
//   piece's true start and index; then the pieces are walked for real in parallel. It gains
//   parallel walking where nothing about the bytes is known.
// The same invariant lets forEachOfLength pick words of one length with vector compares.

#include "db/entry_list.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "base/byte_scan.h"
#include "base/parallel.h"

namespace {

// The words are read and walked a piece at a time, so that each piece is walked while it is
// still in the cache the read left it in.
constexpr size_t kReadPiece = size_t{1} << 20;
constexpr size_t kGrowth = size_t{1} << 20;
// The stretch of walked words whose bytes are counted at once (see EntryScanner::scan).
constexpr size_t kCountStretch = size_t{16} << 10;

// Pieces of about this size: several for each thread, claimed by whichever thread is free.
constexpr size_t kPieceTarget = size_t{256} << 10;

unsigned partsFor(size_t bytes) {
  return piecesFor(bytes / kPieceTarget);
}

size_t anchorCapacity(uint32_t most, uint64_t bytes) {
  return static_cast<size_t>((std::min<uint64_t>(most, bytes) + kAnchorStride - 1) / kAnchorStride);
}

// The longest stored word with its length byte.
constexpr size_t kMostWordBytes = 256;

// The first min(length, 8) bytes of a big-endian number kept: masks by the number of bytes kept.
constexpr uint64_t kKeep[9] = {
    0,
    0xFF00000000000000u,
    0xFFFF000000000000u,
    0xFFFFFF0000000000u,
    0xFFFFFFFF00000000u,
    0xFFFFFFFFFF000000u,
    0xFFFFFFFFFFFF0000u,
    0xFFFFFFFFFFFFFF00u,
    0xFFFFFFFFFFFFFFFFu,
};

// The first 8 bytes of the word of `length` bytes at `at`, as a big-endian number, zero past
// the word's end: numbers compare as the words do wherever they differ within those bytes.
// Reads 8 bytes from `at` on, which must lie in the data.
inline uint64_t wordPrefix(const unsigned char* bytes, size_t at, size_t length) {
  uint64_t v;
  std::memcpy(&v, bytes + at, 8);
  return __builtin_bswap64(v) & kKeep[std::min<size_t>(length, 8)];
}

// The same for a word near the end of the `size` bytes of data.
uint64_t wordPrefix(const unsigned char* bytes, size_t size, size_t at, size_t length) {
  uint64_t v = 0;
  std::memcpy(&v, bytes + at, std::min<size_t>(size - at, 8));
  return __builtin_bswap64(v) & kKeep[std::min<size_t>(length, 8)];
}

// One instruction where inlined into a function built for the popcnt instruction.
__attribute__((always_inline)) inline unsigned popcount64(uint64_t x) {
  return static_cast<unsigned>(__builtin_popcountll(x));
}

}  // namespace

void EntryScanner::scanUpTo(const char* text, size_t size, size_t stop) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  stop = std::min(stop, size);
  uint32_t count = scan_.count;
  size_t pos = scan_.end;
  bool ascending = scan_.ascending;
  bool shortLengths = scan_.shortLengths;
  bool havePrevious = havePrevious_;
  uint64_t previous = previousPrefix_;
  size_t previousAt = previousAt_;
  // This loop runs for every entry at start-up: one length byte, one 8-byte prefix compared
  // with the previous word's (the whole words only when the prefixes are equal), and an anchor
  // for every 8th word.
  size_t belowLeast = scan_.belowLeast;
  bool cut = false;
  while (!cut && count < most_ && pos < stop) {
    // The bytes below the least word byte are counted a stretch at a time, right after the words
    // in it were walked, while the stretch is still in the cache.
    const size_t from = pos;
    const size_t stretchEnd = std::min(stop, pos + kCountStretch);
    // Most stretches lie far enough from the data's end, and hold fewer words than are still to
    // be walked, that no word in them can run past the end or be one too many: they are walked
    // without checking either for every word.
    if (stretchEnd + kMostWordBytes + 8 <= size && most_ - count >= kCountStretch) {
      while (pos < stretchEnd) {
        const size_t length = bytes[pos];
        shortLengths &= length < kLeastWordByte;
        const uint64_t prefix = wordPrefix(bytes, pos + 1, length);
        if (__builtin_expect(havePrevious && prefix <= previous, 0) && ascending) {
          const std::string_view before(text + previousAt + 1, bytes[previousAt]);
          ascending = prefix == previous && before < std::string_view(text + pos + 1, length);
        }
        havePrevious = true;
        previous = prefix;
        previousAt = pos;
        if (count % kAnchorStride == 0)
          anchors_[count / kAnchorStride] = static_cast<uint32_t>(pos);
        ++count;
        pos += 1 + length;
      }
      belowLeast += bytescan::countBelow(bytes + from, pos - from, kLeastWordByte);
      continue;
    }
    while (count < most_ && pos < stretchEnd) {
      const size_t length = bytes[pos];
      const size_t end = pos + 1 + length;
      if (end > size) {
        cut = true;
        break;
      }
      shortLengths &= length < kLeastWordByte;
      if (ascending) {
        const uint64_t prefix = wordPrefix(bytes, size, pos + 1, length);
        if (havePrevious && prefix <= previous) {
          const std::string_view before(text + previousAt + 1, bytes[previousAt]);
          ascending = prefix == previous && before < std::string_view(text + pos + 1, length);
        }
        havePrevious = true;
        previous = prefix;
        previousAt = pos;
      }
      if (count % kAnchorStride == 0) anchors_[count / kAnchorStride] = static_cast<uint32_t>(pos);
      ++count;
      pos = end;
    }
    belowLeast += bytescan::countBelow(bytes + from, pos - from, kLeastWordByte);
  }
  scan_ = {count, pos, ascending, shortLengths, belowLeast};
  havePrevious_ = havePrevious;
  previousPrefix_ = previous;
  previousAt_ = previousAt;
}

namespace {

// Pieces smaller than this are not worth a thread.
constexpr size_t kMinPiece = size_t{64} << 10;
// How many word starts a piece's first walk remembers, to find where the true walk joins it.
constexpr uint32_t kJoinWindow = 256;

// One piece of a split walk. The words cannot be found from an arbitrary offset, so each piece
// is first walked from its first byte as if a word began there; that walk is mostly wrong at
// first, but once it lands on a true word start it follows the true walk. When the true walk,
// coming from the piece before, reaches one of the offsets this walk visited, the rest of the
// piece is known without walking it again.
struct Piece {
  size_t begin = 0, end = 0;
  bool filled = true;
  // The first walk: the offsets it visited within the piece (the first kJoinWindow of them),
  // how many it visited, where it left the piece, and whether it met a word running past the
  // data's end.
  uint32_t window[kJoinWindow];
  uint32_t windowSize = 0;
  uint32_t count = 0;
  size_t exit = 0;
  bool cut = false;
  // The true walk: its first word in the piece, the index of that word, how many it holds.
  size_t start = 0;
  uint32_t first = 0;
  uint32_t words = 0;
};

void walkFromBegin(const unsigned char* bytes, size_t size, Piece& piece) {
  size_t p = piece.begin;
  uint32_t count = 0;
  while (p < piece.end) {
    const size_t next = p + 1 + bytes[p];
    if (next > size) {
      piece.cut = true;
      break;
    }
    if (count < kJoinWindow) piece.window[count] = static_cast<uint32_t>(p);
    ++count;
    p = next;
  }
  piece.windowSize = std::min(count, kJoinWindow);
  piece.count = count;
  piece.exit = p;
}

// One piece of a walk in one round (EntryScanner::scanInOneRound).
struct RoundPiece {
  size_t begin = 0, end = 0;
  size_t start = 0;  // the first byte below the least word byte, taken as a word start
  bool hasStart = false;
  uint64_t below = 0;                // the bytes below the least word byte in [begin, end)
  uint64_t before = 0;               // and before `begin`
  std::atomic<bool> counted{false};  // `below` and `before` are set
};

}  // namespace

bool EntryScanner::scanInOneRound(const char* text, size_t size, unsigned parts) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  std::vector<RoundPiece> pieces(parts);
  for (unsigned k = 0; k < parts; ++k) {
    pieces[k].begin = size * k / parts;
    pieces[k].end = size * (k + 1) / parts;
  }
  std::vector<EntryScanner> walks(parts, EntryScanner(most_, anchors_));
  // Where every byte below the least word byte starts a word, a piece's first such byte starts
  // its first word, and the words before it are as many as such bytes before it. So each piece
  // counts its own, adds them to the count of the pieces before it (which were claimed before
  // it, so they are running or done) and walks its words with their true positions, writing
  // their anchors at once. Whether the bytes did tell the words is checked afterwards: each walk
  // must end where the next one began, having counted the words the next one took to be before.
  runInParallel(parts, [&](unsigned k) {
    RoundPiece& piece = pieces[k];
    piece.below =
        bytescan::countBelow(bytes + piece.begin, piece.end - piece.begin, kLeastWordByte);
    if (k == 0) {
      piece.hasStart = true;
    } else {
      for (size_t at = piece.begin; at < piece.end; ++at) {
        if (bytes[at] < kLeastWordByte) {
          piece.start = at;
          piece.hasStart = true;
          break;
        }
      }
      const RoundPiece& previous = pieces[k - 1];
      while (!previous.counted.load(std::memory_order_acquire)) std::this_thread::yield();
      piece.before = previous.before + previous.below;
    }
    piece.counted.store(true, std::memory_order_release);
    if (!piece.hasStart || piece.before >= most_) return;
    walks[k] = EntryScanner(most_, anchors_, piece.start, static_cast<uint32_t>(piece.before));
    walks[k].scanUpTo(text, size, piece.end);
  });

  // Accepted only when the walks join up into the one walk from the start, up to the data's end,
  // a word running past it, or the last word wanted; and then no piece past that end walked.
  unsigned used = parts;
  for (unsigned k = 0; k < parts; ++k) {
    const RoundPiece& piece = pieces[k];
    if (!piece.hasStart || piece.before >= most_) return false;
    const EntryScan& walk = walks[k].scan_;
    if (walk.count == most_) {
      for (unsigned j = k + 1; j < parts; ++j) {
        if (pieces[j].hasStart && pieces[j].before < most_) return false;
      }
      used = k + 1;
      break;
    }
    if (k + 1 < parts) {
      const RoundPiece& next = pieces[k + 1];
      if (!next.hasStart || walk.end != next.start || walk.count != next.before) return false;
    }
  }
  std::vector<size_t> firstAt(used);
  for (unsigned k = 0; k < used; ++k) firstAt[k] = pieces[k].start;
  walks.erase(walks.begin() + used, walks.end());
  joinWalks(text, walks, firstAt);
  return true;
}

void EntryScanner::joinWalks(const char* text, const std::vector<EntryScanner>& walks,
                             const std::vector<size_t>& firstAt) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  bool ascending = true;
  bool shortLengths = true;
  size_t belowLeast = 0;
  const EntryScanner* last = nullptr;
  for (size_t k = 0; k < walks.size(); ++k) {
    const EntryScanner& walk = walks[k];
    if (!walk.havePrevious_) continue;  // walked no word
    ascending = ascending && walk.scan_.ascending;
    shortLengths = shortLengths && walk.scan_.shortLengths;
    belowLeast += walk.scan_.belowLeast;
    if (ascending && last) {
      const std::string_view before(text + last->previousAt_ + 1, bytes[last->previousAt_]);
      const std::string_view after(text + firstAt[k] + 1, bytes[firstAt[k]]);
      ascending = before < after;
    }
    last = &walk;
  }
  if (!last) return;
  scan_ = last->scan_;
  scan_.ascending = ascending;
  scan_.shortLengths = shortLengths;
  scan_.belowLeast = belowLeast;
  havePrevious_ = true;
  previousPrefix_ = last->previousPrefix_;
  previousAt_ = last->previousAt_;
}

bool EntryScanner::scanInParts(const char* text, size_t size, unsigned parts,
                               const std::function<size_t(size_t, size_t)>& fill) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  parts = static_cast<unsigned>(std::max<size_t>(1, std::min<size_t>(parts, size / kMinPiece)));
  if (parts == 1) {
    if (fill && fill(0, size) < size) return false;
    scan(text, size);
    return true;
  }
  const bool fresh = scan_.count == 0 && scan_.end == 0;
  if (!fill && fresh && scanInOneRound(text, size, parts)) return true;
  std::vector<Piece> pieces(parts);
  for (unsigned k = 0; k < parts; ++k) {
    pieces[k].begin = size * k / parts;
    pieces[k].end = size * (k + 1) / parts;
  }
  runInParallel(parts, [&](unsigned k) {
    Piece& piece = pieces[k];
    if (fill) piece.filled = fill(piece.begin, piece.end) == piece.end - piece.begin;
    if (piece.filled) walkFromBegin(bytes, size, piece);
  });
  for (const Piece& piece : pieces) {
    if (!piece.filled) return false;
  }

  // The true walk from piece to piece: where it enters each, and how many words each holds.
  size_t at = 0;
  uint32_t index = 0;
  bool stopped = false;
  for (unsigned k = 0; k < parts; ++k) {
    Piece& piece = pieces[k];
    piece.start = at;
    piece.first = index;
    if (stopped || index >= most_) continue;
    uint64_t words = 0;
    if (k == 0) {
      words = piece.count;
      at = piece.exit;
      stopped = piece.cut;
    } else {
      size_t t = at;
      uint32_t j = 0;
      bool joined = false;
      while (t < piece.end) {
        while (j < piece.windowSize && piece.window[j] < t) ++j;
        if (j < piece.windowSize && piece.window[j] == t) {
          joined = true;
          break;
        }
        const size_t next = t + 1 + bytes[t];
        if (next > size) {
          stopped = true;
          break;
        }
        ++words;
        t = next;
      }
      if (joined) {
        words += piece.count - j;
        at = piece.exit;
        stopped = piece.cut;
      } else {
        at = t;
      }
    }
    if (words >= most_ - index) {
      words = most_ - index;
      stopped = true;
    }
    piece.words = static_cast<uint32_t>(words);
    index += piece.words;
  }

  // Each piece's words walked for real, from their known start and index.
  std::vector<EntryScanner> walks;
  walks.reserve(parts);
  for (const Piece& piece : pieces) {
    walks.push_back(EntryScanner(piece.first + piece.words, anchors_, piece.start, piece.first));
  }
  runInParallel(parts, [&](unsigned k) {
    if (pieces[k].words > 0) walks[k].scan(text, size);
  });
  std::vector<size_t> firstAt(parts);
  for (unsigned k = 0; k < parts; ++k) firstAt[k] = pieces[k].start;
  joinWalks(text, walks, firstAt);
  return true;
}

void EntryList::read(ByteSource& source, uint64_t offset, uint32_t count, uint64_t expected,
                     uint64_t limit) {
  words_ = nullptr;
  anchors_ = nullptr;
  inPlace_.store(true, std::memory_order_relaxed);
  scan_ = {};
  memory_ = PageBuffer();
  wordCopy_.reset();
  if (count == 0 || limit == 0) return;

  // Where the source can lend its bytes, the words are used in place: first the bytes up to the
  // clue section, where they normally end, and all the bytes only when the words run on past
  // them. Both walks stop at the same word wherever the first one is conclusive.
  for (const uint64_t span : {std::min(expected, limit), limit}) {
    if (span == 0) continue;
    const std::string_view lent = source.view(offset, static_cast<size_t>(span));
    if (lent.size() != span) break;
    memory_ = PageBuffer(sizeof(uint32_t) * anchorCapacity(count, span));
    EntryScanner scanner(count, reinterpret_cast<uint32_t*>(memory_.data()));
    // One thread walking the words alone has their pages brought in at once beforehand. Threads
    // walking pieces at the same time fault their pages in themselves, which takes less time
    // than bringing them all in first, or each its own piece (they then contend in the system).
    const unsigned parts = partsFor(lent.size());
    if (parts == 1) source.prefetch(offset, lent.size());
    scanner.scanInParts(lent.data(), lent.size(), parts);
    if (!scanner.full() && span < limit) continue;
    anchors_ = reinterpret_cast<uint32_t*>(memory_.data());
    words_ = lent.data();
    scan_ = scanner.result();
    return;
  }
  memory_ = PageBuffer();

  // Never more than `count` words could take.
  uint64_t capacity = std::min<uint64_t>({expected, limit, uint64_t{count} * kMostWordBytes});
  if (capacity == 0) capacity = std::min<uint64_t>(limit, kGrowth);
  // The words, then the anchors, in one piece of memory.
  const auto layout = [&](uint64_t bytes) {
    const size_t anchorAt = (static_cast<size_t>(bytes) + 3) / 4 * 4;
    return std::make_pair(anchorAt, anchorAt + sizeof(uint32_t) * anchorCapacity(count, bytes));
  };
  memory_ = PageBuffer(layout(capacity).second, source.readsInParallel());
  EntryScanner scanner(count, reinterpret_cast<uint32_t*>(memory_.data() + layout(capacity).first));
  size_t have = 0;
  // Where the source takes reads from several threads at once, each piece is read and walked on
  // its own thread. Should a read come back short, it all starts again one piece at a time.
  if (source.readsInParallel()) {
    const size_t span = static_cast<size_t>(capacity);
    const auto fill = [&](size_t begin, size_t end) {
      return source.readAt(offset + begin, memory_.data() + begin, end - begin);
    };
    if (scanner.scanInParts(memory_.data(), span, partsFor(span), fill)) {
      have = span;
    } else {
      scanner =
          EntryScanner(count, reinterpret_cast<uint32_t*>(memory_.data() + layout(capacity).first));
    }
  }
  for (;;) {
    bool ended = false;
    while (have < capacity && !scanner.full()) {
      const size_t step = static_cast<size_t>(std::min<uint64_t>(kReadPiece, capacity - have));
      const size_t got = source.readAt(offset + have, memory_.data() + have, step);
      have += got;
      scanner.scan(memory_.data(), have);
      if (got < step) {
        ended = true;
        break;
      }
    }
    if (ended || scanner.full() || capacity >= limit) break;
    // The words run on past where they normally end: grow the memory and read on.
    const uint64_t grown =
        std::min<uint64_t>(limit, std::max<uint64_t>(2 * capacity, capacity + kGrowth));
    PageBuffer bigger(layout(grown).second);
    std::memcpy(bigger.data(), memory_.data(), have);
    auto* anchors = reinterpret_cast<uint32_t*>(bigger.data() + layout(grown).first);
    std::memcpy(anchors, memory_.data() + layout(capacity).first,
                sizeof(uint32_t) * anchorCapacity(count, capacity));
    scanner.moveAnchors(anchors);
    memory_ = std::move(bigger);
    capacity = grown;
  }
  words_ = memory_.data();
  anchors_ = reinterpret_cast<uint32_t*>(memory_.data() + layout(capacity).first);
  scan_ = scanner.result();
}

void EntryList::lend(const char* words, size_t byteSize, const uint32_t* anchors, uint32_t count,
                     bool bytesTellWords, ByteSource& source, uint64_t offset) {
  memory_ = PageBuffer();
  words_ = words;
  anchors_ = anchors;
  scan_ = {};
  scan_.count = count;
  scan_.end = byteSize;
  // What the walk would have found, as far as bytesTellWords() looks at it.
  scan_.shortLengths = bytesTellWords;
  scan_.belowLeast = bytesTellWords ? count : 0;
  wordCopy_ = std::make_unique<SparseCopy>(source, offset, byteSize + kWalkReach);
  source_ = &source;
  offset_ = offset;
  inPlace_.store(false, std::memory_order_relaxed);
}

void EntryList::turnInPlace() const {
  bool was = false;
  if (!inPlace_.compare_exchange_strong(was, true, std::memory_order_relaxed)) return;
  // In pieces on several threads: one thread alone takes milliseconds for a large list.
  const size_t end = scan_.end;
  const unsigned parts = piecesFor(end / kPieceTarget);
  runInParallel(parts, [&](unsigned k) {
    const size_t from = end * k / parts;
    source_->prefetch(offset_ + from, end * (k + 1) / parts - from);
  });
}

uint64_t EntryList::piecesRead() const {
  return wordCopy_ ? wordCopy_->piecesRead() : 0;
}

void EntryList::lengthsOf(const uint32_t* entries, size_t n, uint8_t* lengths) const {
  // Three passes over the n words, each starting the reads the next needs for all of them: the
  // anchors, then the bytes from each anchor on, then the walk to the word. Words looked up in a
  // copy are read in pieces, where there is nothing to start.
  const uint32_t count = size();
  // The answers of one clue: this many of them spread over the list (a clue text used for
  // hundreds of entries), and look-ups read it in place from now on.
  constexpr size_t kManyLengths = 256;
  if (n >= kManyLengths) inPlace_.store(true, std::memory_order_relaxed);
  if (!inPlace_.load(std::memory_order_relaxed)) {
    for (size_t k = 0; k < n; ++k) {
      lengths[k] = entries[k] < count ? static_cast<uint8_t>(word(entries[k]).size()) : 0;
    }
    return;
  }
  for (size_t k = 0; k < n; ++k) {
    if (entries[k] < count) __builtin_prefetch(anchors_ + entries[k] / kAnchorStride);
  }
  for (size_t k = 0; k < n; ++k) {
    if (entries[k] < count) __builtin_prefetch(words_ + anchor(entries[k] / kAnchorStride));
  }
  // The walk to each word where the bytes lie, a length byte at a time: offsets from a walk of
  // the list are trusted, those lent by a key index are kept within the words.
  const auto* bytes = reinterpret_cast<const unsigned char*>(words_);
  const auto walkTo = [&](auto bound) {
    for (size_t k = 0; k < n; ++k) {
      if (entries[k] >= count) {
        lengths[k] = 0;
        continue;
      }
      size_t at = bound(anchors_[entries[k] / kAnchorStride]);
      for (uint32_t j = entries[k] % kAnchorStride; j > 0; --j) at = bound(at + 1 + bytes[at]);
      lengths[k] = bytes[at];
    }
  };
  if (wordCopy_) {
    walkTo([end = scan_.end](size_t at) { return std::min(at, end); });
  } else {
    walkTo([](size_t at) { return at; });
  }
}

void EntryList::visitWords(const uint32_t* entries, size_t n, IndexedWordVisitor visit,
                           void* context) const {
  const uint32_t count = size();
  if (!wordCopy_ || inPlace_.load(std::memory_order_relaxed)) {
    // In place, the bytes of the words a little ahead brought in while these are walked.
    constexpr size_t kAhead = 8;
    for (size_t k = 0; k < n; ++k) {
      if (k + kAhead < n && entries[k + kAhead] < count) {
        __builtin_prefetch(words_ + anchor(entries[k + kAhead] / kAnchorStride));
      }
      visit(context, k, entries[k] < count ? word(entries[k]) : std::string_view());
    }
    return;
  }
  // The words of nearby entries are read together: bytes [from, last + kWalkReach) hold every
  // word up to 8 on from the anchors `from` to `last` (see kWalkReach). Anchors at most kGap
  // bytes past the last one join its read, which reads at most kChunk bytes.
  constexpr size_t kGap = 4096;
  constexpr size_t kChunk = size_t{64} << 10;
  thread_local std::vector<unsigned char> bytes;
  if (bytes.size() < kChunk) bytes.resize(kChunk);
  for (size_t k = 0; k < n;) {
    if (entries[k] >= count) {
      visit(context, k++, std::string_view());
      continue;
    }
    const size_t from = anchor(entries[k] / kAnchorStride);
    size_t last = from;
    size_t end = k + 1;
    for (; end < n && entries[end] < count; ++end) {
      const size_t at = anchor(entries[end] / kAnchorStride);
      if (at < from || at > last + kGap || at + kWalkReach - from > kChunk) break;
      last = std::max(last, at);
    }
    // Past the end of the source the bytes read as 0, as the copy of pieces reads them.
    const size_t want = last + kWalkReach - from;
    const size_t got = source_->readAt(offset_ + from, bytes.data(), want);
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(got),
              bytes.begin() + static_cast<std::ptrdiff_t>(want), 0);
    const unsigned char* b = bytes.data();
    for (; k < end; ++k) {
      // The walk of offsetOf() and next() over these bytes, from `from` on.
      size_t at = anchor(entries[k] / kAnchorStride) - from;
      for (uint32_t j = entries[k] % kAnchorStride; j > 0; --j) {
        at = std::min(at + 1 + b[at], scan_.end - from);
      }
      visit(context, k, std::string_view(reinterpret_cast<const char*>(b + at + 1), b[at]));
    }
  }
}

uint32_t EntryList::lowerBound(std::string_view word) const {
  // The first anchor not less than the word, then a walk through the group before it.
  const size_t groups = (size() + kAnchorStride - 1) / kAnchorStride;
  size_t lo = 0, hi = groups;
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (wordAt(anchor(mid)) < word) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  if (lo == 0) return 0;
  uint32_t position = static_cast<uint32_t>((lo - 1) * kAnchorStride);
  const uint32_t groupEnd = static_cast<uint32_t>(std::min<size_t>(size(), lo * kAnchorStride));
  for (size_t at = anchor(lo - 1); position < groupEnd && wordAt(at) < word; at = next(at)) {
    ++position;
  }
  return position;
}

bool EntryList::bytesTellWords() const {
  // Every length byte lies below the least word byte, so the bytes below it are at least the
  // words' length bytes; as many of them as there are words are exactly those.
  return scan_.shortLengths && scan_.belowLeast == scan_.count;
}

namespace {

// The words of exactly `value` bytes in bytes[at, stop), the first of them word `index`: 64
// bytes at a time, the words starting there are the bytes below the least word byte, the ones
// of the length asked for are those equal to it, and a word's index is the count of words
// before it.
__attribute__((always_inline)) inline void pickWords(const unsigned char* bytes, size_t at,
                                                     size_t stop, uint32_t index,
                                                     unsigned char value,
                                                     EntryList::WordVisitor visit, void* context) {
  while (at < stop) {
    const size_t n = std::min<size_t>(64, stop - at);
    const bytescan::ByteMasks masks = bytescan::classify(bytes + at, n, kLeastWordByte, value);
    const uint64_t starts = masks.below;
    uint64_t hits = masks.equal;
    for (; hits != 0; hits &= hits - 1) {
      const size_t word = at + static_cast<unsigned>(__builtin_ctzll(hits));
      const uint64_t before = starts & ((uint64_t{1} << (word - at)) - 1);
      visit(context, index + popcount64(before),
            std::string_view(reinterpret_cast<const char*>(bytes + word + 1), bytes[word]));
    }
    index += popcount64(starts);
    at += n;
  }
}

// The same built for the popcnt instruction, for the processors that have it (most by far):
// without it each count is a library call.
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("popcnt"))) void pickWordsWithPopcnt(const unsigned char* bytes, size_t at,
                                                           size_t stop, uint32_t index,
                                                           unsigned char value,
                                                           EntryList::WordVisitor visit,
                                                           void* context) {
  pickWords(bytes, at, stop, index, value, visit, context);
}
#endif

// Whether the bytes before `end` are `tail`, compared from the last: most words that end with
// its last byte differ from it in the byte before.
inline bool endsWith(const unsigned char* end, const bytescan::EitherRun& tail) {
  const unsigned char* p = end - tail.size();
  for (size_t i = tail.size(); i-- > 0;) {
    if (p[i] != static_cast<unsigned char>(tail.first[i]) &&
        p[i] != static_cast<unsigned char>(tail.second[i])) {
      return false;
    }
  }
  return true;
}

// The words in bytes[at, stop) (`stop` being where a word starts, or the end of the words) that
// end with `tail`, the first of them word `index`: 64 bytes at a time, a word ends before each
// byte below the least word byte and at `stop`; those ends where the run's last byte lies are
// compared whole. `lastStart` is the start of the word before `at` (where a word in the first
// bytes began), unused when `at` starts one.
__attribute__((always_inline)) inline void pickEndings(const unsigned char* bytes, size_t at,
                                                       size_t stop, uint32_t index,
                                                       const bytescan::EitherRun& tail,
                                                       EntryList::WordVisitor visit,
                                                       void* context) {
  const auto lastA = static_cast<unsigned char>(tail.first.back());
  const auto lastB = static_cast<unsigned char>(tail.second.back());
  const size_t length = tail.size();
  size_t lastStart = at;
  for (size_t pos = at; pos < stop;) {
    const size_t n = std::min<size_t>(64, stop - pos);
    const bytescan::ByteMasks masks =
        bytescan::classifyEither(bytes + pos, n, kLeastWordByte, lastA, lastB);
    const uint64_t starts = masks.below;
    // Byte i ends a word when a word starts at i + 1, or i + 1 is the stop.
    uint64_t ends = starts >> 1;
    if (pos + n == stop) {
      ends |= uint64_t{1} << (n - 1);
    } else if (bytes[pos + n] < kLeastWordByte) {
      ends |= uint64_t{1} << 63;
    }
    for (uint64_t hits = masks.equal & ends; hits != 0; hits &= hits - 1) {
      const size_t e = static_cast<unsigned>(__builtin_ctzll(hits));
      // The run lies at or after the first byte of the range's first word, and whole in one
      // word: none of its bytes is a length byte.
      if (pos + e < at + length || !endsWith(bytes + pos + e + 1, tail)) continue;
      const uint64_t upTo = e == 63 ? starts : starts & ((uint64_t{2} << e) - 1);
      const size_t start =
          upTo != 0 ? pos + 63 - static_cast<size_t>(__builtin_clzll(upTo)) : lastStart;
      visit(context, index + popcount64(upTo) - 1,
            std::string_view(reinterpret_cast<const char*>(bytes + start + 1), bytes[start]));
    }
    if (starts != 0) lastStart = pos + 63 - static_cast<size_t>(__builtin_clzll(starts));
    index += popcount64(starts);
    pos += n;
  }
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("popcnt"))) void pickEndingsWithPopcnt(const unsigned char* bytes, size_t at,
                                                             size_t stop, uint32_t index,
                                                             const bytescan::EitherRun& tail,
                                                             EntryList::WordVisitor visit,
                                                             void* context) {
  pickEndings(bytes, at, stop, index, tail, visit, context);
}
#endif

}  // namespace

bool EntryList::forEachEndingWith(uint32_t first, uint32_t end, const bytescan::EitherRun& tail,
                                  WordVisitor visit, void* context) const {
  if (tail.empty() || !bytesTellWords()) return false;
  for (const std::string* bytes : {&tail.first, &tail.second}) {
    for (const char c : *bytes) {
      if (static_cast<unsigned char>(c) < kLeastWordByte) return false;
    }
  }
  end = std::min(end, size());
  if (first >= end) return true;
  const auto* bytes = reinterpret_cast<const unsigned char*>(words_);
  const size_t at = offsetOf(first);
  const size_t stop = end < size() ? offsetOf(end) : scan_.end;
#if defined(__x86_64__) || defined(__i386__)
  static const bool hasPopcnt = __builtin_cpu_supports("popcnt");
  if (hasPopcnt) {
    pickEndingsWithPopcnt(bytes, at, stop, first, tail, visit, context);
    return true;
  }
#endif
  pickEndings(bytes, at, stop, first, tail, visit, context);
  return true;
}

bool EntryList::forEachOfLength(uint32_t first, uint32_t end, size_t length, WordVisitor visit,
                                void* context) const {
  if (length >= kLeastWordByte || !bytesTellWords()) return false;
  end = std::min(end, size());
  if (first >= end) return true;
  const auto* bytes = reinterpret_cast<const unsigned char*>(words_);
  const auto value = static_cast<unsigned char>(length);
  const size_t at = offsetOf(first);
  const size_t stop = end < size() ? offsetOf(end) : scan_.end;
#if defined(__x86_64__) || defined(__i386__)
  static const bool hasPopcnt = __builtin_cpu_supports("popcnt");
  if (hasPopcnt) {
    pickWordsWithPopcnt(bytes, at, stop, first, value, visit, context);
    return true;
  }
#endif
  pickWords(bytes, at, stop, first, value, visit, context);
  return true;
}
