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

// What a block starting at `offset` would lie on, of the two sections whose place the loader
// knows: the entry count and words from offset 0 on, and the clue count. Null when neither.
const char* overlapped(uint64_t offset, const DataShape& data, uint64_t clueCountAt) {
  if (offset < data.entriesEnd) return "the entry words";
  if (offset >= clueCountAt && offset < clueCountAt + 4) return "the clue count";
  return nullptr;
}

// Where block `name` starts: inside the file, at a place of its own, with at least `needs`
// bytes from there on.
LoadStatus checkBlockStart(const std::string& name, int32_t offset, uint64_t needs,
                           const DataShape& data, uint64_t clueCountAt) {
  if (offset < 0) return damaged(name + " has the offset " + std::to_string(offset));
  const uint64_t at = static_cast<uint64_t>(offset);
  if (const char* section = overlapped(at, data, clueCountAt)) {
    return damaged(name + " at " + byteText(at) + " lies on " + section);
  }
  if (at + needs > data.size) {
    return cutShort(
        data, name + " at " + byteText(at) + " needs at least " + std::to_string(needs) + " bytes");
  }
  return {};
}

LoadStatus checkClueBlocks(const DatabaseIndex& index, const DataShape& data) {
  const uint64_t blocks = (uint64_t{data.clueCount} + kClueBlockSize - 1) / kClueBlockSize;
  if (blocks != index.clueBlockOffsets.size()) {
    return damaged("the clue count " + std::to_string(data.clueCount) + " needs " +
                   std::to_string(blocks) + " clue blocks, clueptrs lists " +
                   std::to_string(index.clueBlockOffsets.size()));
  }
  const uint64_t clueCountAt = static_cast<uint64_t>(index.clueSectionOffset);
  for (size_t k = 0; k < blocks; ++k) {
    const uint64_t clues = k + 1 < blocks ? kClueBlockSize : data.clueCount - k * kClueBlockSize;
    LoadStatus status =
        checkBlockStart("clue block " + std::to_string(k + 1), index.clueBlockOffsets[k],
                        clues * kMinClueBytes, data, clueCountAt);
    if (!status.ok()) return status;
  }
  return {};
}

LoadStatus checkEntryBlocks(const DatabaseIndex& index, const DataShape& data) {
  const uint64_t clueCountAt = static_cast<uint64_t>(index.clueSectionOffset);
  for (size_t k = 0; k < index.entryBlocks.size(); ++k) {
    LoadStatus status =
        checkBlockStart("entry block " + std::to_string(k + 1), index.entryBlocks[k].offset,
                        kStoredRecordSize, data, clueCountAt);
    if (!status.ok()) return status;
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
  if (index.clueSectionOffset < 0) {
    return damaged("the clue section has the offset " + std::to_string(index.clueSectionOffset));
  }
  const uint64_t section = static_cast<uint64_t>(index.clueSectionOffset);
  if (section + 4 > data.size) {
    return cutShort(data, "the clue count lies at " + byteText(section));
  }
  if (data.entriesRead < data.entryCount) {
    return cutShort(data, "the " + std::to_string(data.entryCount) +
                              " entry words run past the end of the file");
  }
  if (section < data.entriesEnd) {
    return damaged("the clue count at " + byteText(section) + " lies on the " +
                   std::to_string(data.entryCount) + " entry words, which end at " +
                   byteText(data.entriesEnd));
  }
  if (data.clueCount > kMaxClues) {
    return loadProblem(LoadCause::CountsDoNotFit, DatabaseFile::Data,
                       std::to_string(data.clueCount) + " clues, more than the " +
                           std::to_string(kMaxClues) + " a clue record can name");
  }
  LoadStatus status = checkClueBlocks(index, data);
  if (!status.ok()) return status;
  return checkEntryBlocks(index, data);
}
