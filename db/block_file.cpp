#include "db/block_file.h"

#include <algorithm>
#include <tuple>

#include "db/clue_entry.h"

namespace {

bool before(const Landmark& a, const Landmark& b) {
  return std::tie(a.offset, a.kind, a.number) < std::tie(b.offset, b.kind, b.number);
}

// The first landmark at or past `offset`.
std::vector<Landmark>::const_iterator firstAt(const std::vector<Landmark>& landmarks,
                                              uint64_t offset) {
  return std::lower_bound(landmarks.begin(), landmarks.end(), offset,
                          [](const Landmark& l, uint64_t o) { return l.offset < o; });
}

bool ofKind(const Landmark& l, std::optional<Landmark::Kind> kind) {
  return !kind || l.kind == *kind || l.kind == Landmark::End;
}

}  // namespace

void BlockFile::listLandmarks(const DatabaseIndex& index) {
  landmarks.clear();
  landmarks.reserve(index.clueBlockOffsets.size() + index.entryBlocks.size() + 2);
  const auto add = [this](int32_t offset, Landmark::Kind kind, size_t number) {
    if (offset >= 0) {
      landmarks.push_back({static_cast<uint64_t>(offset), kind, static_cast<uint32_t>(number)});
    }
  };
  add(index.clueSectionOffset, Landmark::ClueCount, 0);
  for (size_t k = 0; k < index.clueBlockOffsets.size(); ++k) {
    add(index.clueBlockOffsets[k], Landmark::ClueBlock, k);
  }
  for (size_t k = 0; k < index.entryBlocks.size(); ++k) {
    add(index.entryBlocks[k].offset, Landmark::EntryBlock, k);
  }
  landmarks.push_back({size, Landmark::End, 0});
  // The builder's files list their parts in file order: tens of thousands of blocks at 8 million
  // entries, whose sort would be a millisecond of every start-up.
  if (!std::is_sorted(landmarks.begin(), landmarks.end(), before)) {
    std::sort(landmarks.begin(), landmarks.end(), before);
  }
}

uint64_t BlockFile::nextLandmark(uint64_t offset, std::optional<Landmark::Kind> kind) const {
  for (auto it = firstAt(landmarks, offset + 1); it != landmarks.end(); ++it) {
    if (ofKind(*it, kind)) return it->offset;
  }
  return std::max(offset, size);
}

bool BlockFile::partStartsAt(uint64_t at, std::optional<Landmark::Kind> kind) {
  for (auto it = firstAt(landmarks, at); it != landmarks.end() && it->offset == at; ++it) {
    if (!ofKind(*it, kind)) continue;
    if (it->kind != Landmark::EntryBlock || !entryBlockThere || entryBlockThere(it->number)) {
      return true;
    }
  }
  return false;
}

uint64_t BlockFile::roomEnd(uint64_t end, std::optional<Landmark::Kind> kind) {
  while (end < size && !partStartsAt(end, kind)) end = nextLandmark(end, kind);
  return end;
}

const Landmark* BlockFile::otherAt(const Landmark& self, std::optional<Landmark::Kind> kind) const {
  for (auto it = firstAt(landmarks, self.offset);
       it != landmarks.end() && it->offset == self.offset; ++it) {
    const bool same = it->kind == self.kind && it->number == self.number;
    if (!same && it->kind != Landmark::End && (!kind || it->kind == *kind)) return &*it;
  }
  return nullptr;
}

std::string BlockFile::nameOf(const Landmark& landmark) {
  switch (landmark.kind) {
    case Landmark::ClueCount:
      return "the clue count";
    case Landmark::ClueBlock:
      return "clue block " + std::to_string(landmark.number + 1);
    case Landmark::EntryBlock:
      return "entry block " + std::to_string(landmark.number + 1);
    case Landmark::End:
      break;
  }
  return "the end of the file";
}

void BlockFile::reportOverrun(const Landmark& self, uint64_t end) {
  // The part that starts there: the first one partStartsAt takes.
  Landmark there{end, Landmark::End, 0};
  for (auto it = firstAt(landmarks, end); it != landmarks.end() && it->offset == end; ++it) {
    if (it->kind != Landmark::EntryBlock || !entryBlockThere || entryBlockThere(it->number)) {
      there = *it;
      break;
    }
  }
  report(loadProblem(LoadCause::Mismatched, DatabaseFile::Data,
                     nameOf(self) + " at byte " + std::to_string(self.offset) + " runs into " +
                         nameOf(there) + " at byte " + std::to_string(end)));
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
  const uint64_t stop = std::min(nextLandmark(offset) + kStoredRecordSize, size);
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
