#include "db/database_check.h"

#include <string>

#include "db/clue_entry.h"

namespace {

// A clue record names its entry with 23 bits and its clue text with 24.
constexpr uint64_t kMaxEntries = uint64_t{1} << 23;
constexpr uint64_t kMaxClues = uint64_t{1} << 24;
// Each clue takes at least its length byte and its 4-byte answer count.
constexpr uint64_t kMinClueBytes = 5;

std::string byteText(uint64_t at) {
  return "byte " + std::to_string(at);
}

LoadStatus damaged(std::string detail) {
  return loadProblem(LoadCause::Mismatched, DatabaseFile::Data, std::move(detail));
}

LoadStatus cutShort(const DataShape& data, std::string detail) {
  return loadProblem(LoadCause::Truncated, DatabaseFile::Data, std::move(detail), data.size);
}

LoadStatus checkClueBlocks(const DatabaseIndex& index, const DataShape& data, uint64_t& end) {
  const uint64_t section = static_cast<uint64_t>(index.clueSectionOffset);
  const uint64_t blocks = (uint64_t{data.clueCount} + kClueBlockSize - 1) / kClueBlockSize;
  if (blocks != index.clueBlockOffsets.size()) {
    return damaged("the clue count " + std::to_string(data.clueCount) + " needs " +
                   std::to_string(blocks) + " clue blocks, clueptrs lists " +
                   std::to_string(index.clueBlockOffsets.size()));
  }
  end = section + 4;
  for (size_t k = 0; k < blocks; ++k) {
    const int32_t offset = index.clueBlockOffsets[k];
    if (offset < 0 || (k == 0 && static_cast<uint64_t>(offset) != end) ||
        static_cast<uint64_t>(offset) < end) {
      return damaged("clue block " + std::to_string(k + 1) + " at " +
                     byteText(static_cast<uint32_t>(offset)) + " overlaps what comes before it");
    }
    const uint64_t clues = k + 1 < blocks ? kClueBlockSize : data.clueCount - k * kClueBlockSize;
    end = static_cast<uint64_t>(offset) + clues * kMinClueBytes;
    if (end > data.size) {
      return cutShort(data, "clue block " + std::to_string(k + 1) + " at " +
                                byteText(static_cast<uint64_t>(offset)) + " needs at least " +
                                std::to_string(clues * kMinClueBytes) + " bytes");
    }
  }
  return {};
}

LoadStatus checkEntryBlocks(const DatabaseIndex& index, const DataShape& data, uint64_t clueEnd) {
  uint64_t previous = clueEnd;
  uint64_t first = 0;
  for (size_t k = 0; k < index.entryBlocks.size(); ++k) {
    const IndexedEntryBlock& b = index.entryBlocks[k];
    const uint64_t offset = static_cast<uint32_t>(b.offset);
    if (k == 0) first = offset;
    if (b.offset < 0 || offset < previous || (offset - first) % kStoredRecordSize != 0) {
      return damaged("entry block " + std::to_string(k + 1) + " at " + byteText(offset) +
                     " is out of place");
    }
    if (offset > data.size) {
      return cutShort(data,
                      "entry block " + std::to_string(k + 1) + " starts at " + byteText(offset));
    }
    previous = offset;
  }
  // Offsets of another database can pass all of the above: the records at two of them tell.
  if (!index.entryBlocks.empty() && (data.firstBlock.recordKey != data.firstBlock.blockKey ||
                                     data.lastBlock.recordKey != data.lastBlock.blockKey)) {
    return damaged("an entry block starts with a record of another entry");
  }
  return {};
}

}  // namespace

LoadStatus checkDatabase(const DatabaseIndex& index, const DataShape& data) {
  if (!index.complete) {
    return loadProblem(LoadCause::Truncated, DatabaseFile::Index,
                       "its lists end before their counts", index.size);
  }
  if (data.size < 4) return cutShort(data, "the entry count needs 4 bytes");
  if (data.entryCount > kMaxEntries) {
    return loadProblem(LoadCause::CountsDoNotFit, DatabaseFile::Data,
                       std::to_string(data.entryCount) + " entries, more than the " +
                           std::to_string(kMaxEntries) + " a clue record can name");
  }
  const uint64_t section = static_cast<uint32_t>(index.clueSectionOffset);
  if (index.clueSectionOffset < 4) {
    return damaged("the clue section at " + byteText(section) + " overlaps the entry count");
  }
  if (section + 4 > data.size) {
    return cutShort(data, "the clue count lies at " + byteText(section));
  }
  if (data.entriesRead < data.entryCount || data.entriesEnd != section) {
    return damaged("the " + std::to_string(data.entryCount) +
                   " entry words do not end where the clue section starts, at " +
                   byteText(section));
  }
  if (data.clueCount > kMaxClues) {
    return loadProblem(LoadCause::CountsDoNotFit, DatabaseFile::Data,
                       std::to_string(data.clueCount) + " clues, more than the " +
                           std::to_string(kMaxClues) + " a clue record can name");
  }
  uint64_t clueEnd = 0;
  LoadStatus status = checkClueBlocks(index, data, clueEnd);
  if (!status.ok()) return status;
  return checkEntryBlocks(index, data, clueEnd);
}
