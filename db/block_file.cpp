#include "db/block_file.h"

#include <algorithm>

#include "db/clue_entry.h"

void BlockFile::listBlockEnds(const DatabaseIndex& index) {
  blockEnds.clear();
  blockEnds.reserve(index.clueBlockOffsets.size() + index.entryBlocks.size() + 2);
  if (index.clueSectionOffset >= 0) {
    blockEnds.push_back(static_cast<uint64_t>(index.clueSectionOffset));
  }
  for (int32_t o : index.clueBlockOffsets) {
    if (o >= 0) blockEnds.push_back(static_cast<uint64_t>(o));
  }
  for (const IndexedEntryBlock& b : index.entryBlocks) {
    if (b.offset >= 0) blockEnds.push_back(static_cast<uint64_t>(b.offset));
  }
  blockEnds.push_back(size);
  std::sort(blockEnds.begin(), blockEnds.end());
  blockEnds.erase(std::unique(blockEnds.begin(), blockEnds.end()), blockEnds.end());
}

bool BlockFile::readable() {
  if (!source || changed) return false;
  if (!source->changed()) return true;
  changed = true;
  report(loadProblem(LoadCause::Changed, DatabaseFile::Data, {}));
  return false;
}

void BlockFile::report(LoadStatus found) {
  // A damaged file has many damaged blocks: the first says what is wrong. A change in place
  // after that is news of its own.
  const bool change = found.cause == LoadCause::Changed;
  if (!change && damageReported) return;
  if (!change) damageReported = true;
  if (fault.ok()) fault = found;
  if (onFault) onFault(found);
}

size_t BlockFile::pieceLength(uint64_t offset) const {
  const auto end = std::upper_bound(blockEnds.begin(), blockEnds.end(), offset);
  const uint64_t stop = std::min(end == blockEnds.end() ? size : *end + kStoredRecordSize, size);
  return stop <= offset ? 0 : static_cast<size_t>(std::min<uint64_t>(stop - offset, kBlockPiece));
}

const unsigned char* BlockInput::takeBeyond(size_t n) {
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
