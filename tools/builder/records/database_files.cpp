#include "tools/builder/records/database_files.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>

#include "base/wire.h"
#include "db/clue_entry.h"
#include "db/clue_offsets.h"
#include "db/key_index.h"
#include "tools/builder/parallel.h"

namespace {

// Pieces of at most this many entries, clues and records, and at least four a thread of each
// section: enough to share among the threads, each large enough to be worth a thread's turn
// (smaller pieces of records write cluedata markedly slower) and small enough that the pieces
// being filled at once take little memory (a piece of records 16 MiB).
constexpr size_t kEntriesAPiece = size_t{1} << 18;
constexpr size_t kCluesAPiece = size_t{1} << 16;
constexpr size_t kRecordsAPiece = size_t{1} << 20;
// The clue offset index is copied from its scratch file in pieces of this size.
constexpr size_t kIndexPieceBytes = size_t{4} << 20;

size_t pieceLength(size_t count, size_t most, unsigned threads) {
  return std::max<size_t>(1, std::min(most, (count + 4 * threads - 1) / (4 * threads)));
}

size_t storedLength(std::string_view text) {
  return std::min<size_t>(text.size(), 255);
}

void put32(char* out, uint32_t v) {
  for (int k = 0; k < 4; ++k) out[k] = static_cast<char>(v >> (8 * k));
}

char* putShort(char* out, std::string_view text) {
  const size_t n = storedLength(text);
  *out++ = static_cast<char>(n);
  std::memcpy(out, text.data(), n);
  return out + n;
}

// What each piece of cluedata holds: a range of entries, of clues or of records.
struct PieceContent {
  enum Kind { entries, clues, records } kind;
  size_t first, end;  // the range
  bool withCount;     // entries and clues: the piece starts with the section's count
};

// The first failure of work on several threads.
class FirstError {
 public:
  void set(const std::string& message) {
    std::lock_guard<std::mutex> hold(lock_);
    if (!failed_) message_ = message;
    failed_ = true;
  }
  // False, with the message in `error`, when anything failed.
  bool ok(std::string& error) const {
    if (failed_) error = message_;
    return !failed_;
  }

 private:
  std::mutex lock_;
  std::string message_;
  std::atomic<bool> failed_{false};
};

// Writes the clue offset index of `clueCount` clues from the scratch file that holds it whole.
bool stageClueOffsets(const ScratchFile& file, size_t clueCount, StagedOutput& staged,
                      std::string& error) {
  const size_t size = kClueOffsetsHeaderSize + (clueCount + 1) * kClueOffsetItemSize;
  std::vector<StagedOutput::Piece> pieces;
  for (size_t at = 0; at < size; at += kIndexPieceBytes) {
    pieces.push_back({at, std::min(kIndexPieceBytes, size - at)});
  }
  FirstError failure;
  const auto fill = [&](size_t k, char* out) {
    std::string why;
    if (!file.readAt(pieces[k].offset, out, pieces[k].size, why)) failure.set(why);
  };
  return staged.write(std::string(kClueOffsetsName), size, pieces, fill, error) &&
         failure.ok(error);
}

}  // namespace

bool stageClueData(const RecordLayout& layout, const StringTable& entries, const StoredTexts& clues,
                   unsigned threads, StagedOutput& staged, std::string& error) {
  threads = std::max(1u, threads);
  const size_t entryCount = entries.size(), clueCount = clues.size();
  std::vector<StagedOutput::Piece> pieces;
  std::vector<PieceContent> contents;
  // The pieces' sizes, counted on all threads, then their offsets.
  const size_t entryStep = pieceLength(entryCount, kEntriesAPiece, threads);
  for (size_t e = 0; e == 0 || e < entryCount; e += entryStep) {
    contents.push_back({PieceContent::entries, e, std::min(entryCount, e + entryStep), e == 0});
  }
  const size_t entryPieces = contents.size();
  const size_t clueStep = pieceLength(clueCount, kCluesAPiece, threads);
  for (size_t c = 0; c == 0 || c < clueCount; c += clueStep) {
    contents.push_back({PieceContent::clues, c, std::min(clueCount, c + clueStep), c == 0});
  }
  const size_t recordCount = layout.records.size();
  const size_t recordStep = pieceLength(recordCount, kRecordsAPiece, threads);
  for (size_t r = 0; r < recordCount; r += recordStep) {
    contents.push_back({PieceContent::records, r, std::min(recordCount, r + recordStep), false});
  }
  pieces.resize(contents.size());
  FirstError failure;
  forSlices(contents.size(), threads, [&](size_t begin, size_t end) {
    for (size_t k = begin; k < end; ++k) {
      PieceContent& c = contents[k];
      size_t bytes = c.withCount ? 4 : 0;
      if (c.kind == PieceContent::entries) {
        entries.forEachOfRanks(c.first, c.end,
                               [&](std::string_view word) { bytes += 1 + storedLength(word); });
      } else if (c.kind == PieceContent::clues) {
        uint64_t texts = 0, answers = 0;
        std::string why;
        if (!clues.storedBytes(c.first, c.end, texts, why) ||
            !layout.answers.countOf(c.first, c.end, answers, why)) {
          failure.set(why);
        }
        bytes += texts + 4 * (c.end - c.first) + 4 * answers;
      } else {
        bytes += (c.end - c.first) * kStoredRecordSize;
      }
      pieces[k].size = bytes;
    }
  });
  if (!failure.ok(error)) return false;
  size_t size = 0;
  for (auto& p : pieces) {
    p.offset = size;
    size += p.size;
  }
  if (size > static_cast<size_t>(INT32_MAX)) {
    error = "the database would exceed 2 GiB, more than its offsets reach";
    return false;
  }
  const size_t clueSection = pieces[entryPieces].offset;
  size_t recordsOffset = size;
  for (size_t k = 0; k < contents.size(); ++k) {
    if (contents[k].kind == PieceContent::records) {
      recordsOffset = pieces[k].offset;
      break;
    }
  }

  // The clue offset index, in a scratch file, and the clue block offsets are filled with the
  // clues.
  ScratchFile index;
  if (!index.open(
          [&staged](std::string& path, std::string& why) { return staged.scratch(path, why); },
          error)) {
    return false;
  }
  std::vector<uint32_t> blockOffsets((clueCount + kClueBlockSize - 1) / kClueBlockSize);
  // A piece filled to another size than counted would leave the next piece's bytes wrong: the
  // build fails rather than commit such a file.
  std::atomic<bool> miscounted{false};
  const auto fill = [&](size_t k, char* out) {
    const PieceContent& c = contents[k];
    char* const pieceStart = out;
    std::string why;
    if (c.kind == PieceContent::entries) {
      if (c.withCount) {
        put32(out, static_cast<uint32_t>(entryCount));
        out += 4;
      }
      entries.forEachOfRanks(c.first, c.end,
                             [&](std::string_view word) { out = putShort(out, word); });
    } else if (c.kind == PieceContent::clues) {
      char* const base = out;
      if (c.withCount) {
        put32(out, static_cast<uint32_t>(clueCount));
        out += 4;
      }
      std::vector<uint64_t> buffer;
      const uint64_t* answers = nullptr;
      size_t answerCount = 0;
      if (!layout.answers.itemsOf(c.first, c.end, buffer, answers, answerCount, why)) {
        failure.set(why);
        return;
      }
      std::string items((c.end - c.first) * kClueOffsetItemSize, '\0');
      size_t a = 0, j = c.first;
      const auto putClue = [&](std::string_view text) {
        const auto at = static_cast<uint32_t>(pieces[k].offset + (out - base));
        if (j % kClueBlockSize == 0) blockOffsets[j / kClueBlockSize] = at;
        char* const start = out;
        out = putShort(out, text);
        const size_t firstAnswer = a;
        while (a < answerCount && (answers[a] >> kAnswerShift) == j) ++a;
        put32(out, static_cast<uint32_t>(a - firstAnswer));
        out += 4;
        for (size_t i = firstAnswer; i < a; ++i, out += 4) {
          put32(out, static_cast<uint32_t>(answers[i] & kAnswerItemMask));
        }
        char* item = &items[(j - c.first) * kClueOffsetItemSize];
        put32(item, at);
        put32(item + 4, byteCheck(start, static_cast<size_t>(out - start)));
        ++j;
      };
      if (!clues.forEach(c.first, c.end, putClue, why)) {
        failure.set(why);
        return;
      }
      if (a != answerCount || j != c.end) miscounted = true;
      if (!index.writeAt(kClueOffsetsHeaderSize + c.first * kClueOffsetItemSize, items.data(),
                         items.size(), why)) {
        failure.set(why);
      }
    } else if (!layout.records.encode(c.first, c.end, reinterpret_cast<unsigned char*>(out), why)) {
      failure.set(why);
      return;
    } else {
      out += (c.end - c.first) * kStoredRecordSize;
    }
    if (static_cast<size_t>(out - pieceStart) != pieces[k].size) miscounted = true;
  };
  // The entry list is what a reader maps at once.
  if (!staged.write("cluedata", size, pieces, fill, error, clueSection) || !failure.ok(error)) {
    return false;
  }
  if (miscounted) {
    error = "cluedata was not written as laid out (a piece of it had another size than counted)";
    return false;
  }

  std::string clueptrs;
  wire::putLe32(clueptrs, static_cast<uint32_t>(clueSection));
  wire::putLe32(clueptrs, 0);
  wire::putLe32(clueptrs, static_cast<uint32_t>(layout.publishers.size()));
  for (uint32_t p : layout.publishers) wire::putLe32(clueptrs, p);
  wire::putLe32(clueptrs, static_cast<uint32_t>(blockOffsets.size()));
  for (uint32_t o : blockOffsets) wire::putLe32(clueptrs, o);
  wire::putLe32(clueptrs, static_cast<uint32_t>(layout.blockStarts.size()));
  for (size_t b = 0; b < layout.blockStarts.size(); ++b) {
    const std::string_view key = entries.textOfRank(layout.blockEntries[b]);
    clueptrs += static_cast<char>(storedLength(key));
    clueptrs.append(key.data(), storedLength(key));
    wire::putLe32(clueptrs,
                  static_cast<uint32_t>(recordsOffset + layout.blockStarts[b] * kStoredRecordSize));
  }
  if (!staged.write("clueptrs", clueptrs, error)) return false;

  char head[kClueOffsetsHeaderSize];
  std::memcpy(head, kClueOffsetsMagic.data(), kClueOffsetsMagic.size());
  put32(head + 8, static_cast<uint32_t>(clueCount));
  put32(head + 12, static_cast<uint32_t>(clueSection));
  put32(head + 16, static_cast<uint32_t>(size));
  put32(head + 20, byteCheck(clueptrs.data(), clueptrs.size()));
  char last[kClueOffsetItemSize];
  put32(last, static_cast<uint32_t>(recordsOffset));
  put32(last + 4, byteCheck(nullptr, 0));
  if (!index.writeAt(0, head, sizeof head, error) ||
      !index.writeAt(kClueOffsetsHeaderSize + clueCount * kClueOffsetItemSize, last, sizeof last,
                     error) ||
      !stageClueOffsets(index, clueCount, staged, error)) {
    return false;
  }
  index.remove();

  // The key index, from the entry words as the list stores them.
  KeyIndexEncoder keys(static_cast<uint32_t>(entryCount));
  entries.forEachOfRanks(
      0, entryCount, [&](std::string_view word) { keys.add(word.substr(0, storedLength(word))); });
  const std::string keyindex = keys.finish(size, clueptrs);
  return keyindex.empty() || staged.write(std::string(kKeyIndexName), keyindex, error);
}
