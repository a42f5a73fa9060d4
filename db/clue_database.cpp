// The database itself: loading puts its parts together, and each call goes to the part that
// holds the answer (the index in db/database_index.*, the keys in db/key_order.*, the clue
// records in db/entry_blocks.*, the clue texts in db/clue_blocks.*).
#include "db/clue_database.h"

#include <algorithm>
#include <cstdint>

#include "base/parallel.h"
#include "base/wire.h"
#include "db/block_file.h"
#include "db/clue_blocks.h"
#include "db/clue_offsets.h"
#include "db/database_check.h"
#include "db/database_index.h"
#include "db/entry_blocks.h"
#include "db/key_index.h"
#include "db/key_order.h"

namespace {

// The chunks of block memory faulted in ahead while the database loads: one holds the blocks of
// a query reading a few dozen (some 40 KB each in a large database). Two made such queries
// faster still, but one that reads fewer blocks slower, and added 2 MiB to its resident memory.
constexpr unsigned kBlockChunksAhead = 1;

// Where the entry words normally end: at the first section after them, the first offset the
// index lists past the entry count (0 when there is none).
uint64_t firstSectionAfterTheCount(const BlockFile& file) {
  for (const Landmark& l : file.landmarks) {
    if (l.offset > 4) return l.offset;
  }
  return 0;
}

}  // namespace

struct ClueDatabase::Impl {
  BlockFile file;
  KeyOrder keys;
  EntryBlocks entryBlocks{keys, file};
  ClueBlocks clueBlocks{file};
  std::set<uint32_t> publishers;
  ThemeGroupIndex themeGroups;
  int32_t clueSectionOffset = -1;
  uint32_t clueptrsCheck = 0;            // of the whole index file, which a clue offset index names
  std::vector<uint8_t> entryLengths;     // by entry index, once a length table was made
  std::vector<uint32_t> entryOffsets;    // the same, where the list's bytes fit their range
  std::unique_ptr<ByteSource> keyIndex;  // the key index the entry list was taken from
  uint32_t wordsWalked = 0;
  uint64_t cacheBound = kDefaultBlockCacheBound;
  uint64_t droppedBlocks = 0;
  size_t lookupClues = 0;  // announced (ReadAhead::wordLookups) since the last trimBlocks

  // What ReadAhead's parts of the entry list do.
  void prepareKeyWalk(size_t first, size_t end);
  void makeLengthTable();
  void prepareWordLookups(size_t clues);

  // The arena's pieces stay a small share of the bound, so that trimming to it gives back a
  // little at a time and keeps most of what was read.
  void boundCache(uint64_t bytes) {
    cacheBound = bytes;
    constexpr uint64_t kPiecesInBound = 16;
    file.arena.setChunkSize(static_cast<size_t>(
        std::min<uint64_t>(std::max<uint64_t>(bytes / kPiecesInBound, 4096), uint64_t{2} << 20)));
  }
};

ClueDatabase::ClueDatabase() : impl_(std::make_unique<Impl>()) {}
ClueDatabase::~ClueDatabase() = default;

LoadStatus ClueDatabase::load(ByteSource& clueptrs, std::unique_ptr<ByteSource> cluedata,
                              ThemeGroupIndex themeGroups, std::unique_ptr<ByteSource> keyindex) {
  // The threads that walk the entry list start while the index is read. A key index spares the
  // walk, and a query through it seldom needs the threads at all.
  if (!keyindex) prepareParallel();
  auto impl = std::make_unique<Impl>();
  impl->boundCache(impl_->cacheBound);
  BlockFile& file = impl->file;
  if (cluedata) file.arena.prepareChunks(kBlockChunksAhead);
  const std::string indexBytes = readWhole(clueptrs);
  impl->clueptrsCheck = byteCheck(indexBytes.data(), indexBytes.size());
  DatabaseIndex index = readDatabaseIndex(indexBytes);
  impl->clueSectionOffset = index.clueSectionOffset;
  file.source = std::move(cluedata);
  LoadStatus status;
  if (file.source) {
    file.size = file.source->size();
    file.listLandmarks(index);
    KeyOrder& keys = impl->keys;
    IndexedEntries indexed;
    if (keyindex && fitKeyIndex(*keyindex, *file.source, file.size, impl->clueptrsCheck, indexed)) {
      keys.lend(indexed, *file.source);
      impl->keyIndex = std::move(keyindex);
    } else {
      if (keyindex) prepareParallel();
      keys.read(*file.source, file.size, firstSectionAfterTheCount(file));
      impl->wordsWalked = keys.entryCount();
    }
    DataShape shape;
    shape.size = file.size;
    shape.entryCount = keys.storedCount();
    shape.entriesRead = keys.entryCount();
    shape.entriesEnd = 4 + keys.entries().byteSize();
    impl->clueBlocks.readCount(index.clueSectionOffset, index.clueBlockOffsets);
    shape.clueCount = impl->clueBlocks.storedCount();
    status = checkDatabase(index, shape);
  } else if (!index.complete) {
    status = checkDatabase(index, DataShape());
  }
  impl->entryBlocks.assign(std::move(index.entryBlocks));
  impl->publishers = std::move(index.publishers);
  impl->themeGroups = std::move(themeGroups);
  impl_ = std::move(impl);
  return status;
}

bool ClueDatabase::usesKeyIndex() const {
  return impl_->keyIndex != nullptr;
}
uint32_t ClueDatabase::entryWordsWalked() const {
  return impl_->wordsWalked;
}

bool ClueDatabase::useClueOffsets(std::unique_ptr<ByteSource> clueoffsets) {
  return impl_->clueBlocks.useOffsets(std::move(clueoffsets), impl_->clueSectionOffset,
                                      impl_->clueptrsCheck);
}
bool ClueDatabase::usesClueOffsets() const {
  return impl_->clueBlocks.usesOffsets();
}

uint32_t ClueDatabase::entryCount() const {
  return impl_->keys.entryCount();
}
std::string_view ClueDatabase::entryWord(uint32_t entryIndex) const {
  const std::vector<uint32_t>& offsets = impl_->entryOffsets;
  if (entryIndex < offsets.size()) return impl_->keys.entries().wordAt(offsets[entryIndex]);
  return impl_->keys.entryWord(entryIndex);
}
void ClueDatabase::Impl::makeLengthTable() {
  // The walk below reads every word: in place, where it also leaves them for later look-ups.
  keys.lookInPlace();
  const EntryList& entries = keys.entries();
  std::vector<uint8_t>& lengths = entryLengths;
  if (lengths.size() == entries.size()) return;
  lengths.resize(entries.size());
  std::vector<uint32_t>& offsets = entryOffsets;
  const bool keepOffsets = entries.byteSize() <= UINT32_MAX;
  offsets.resize(keepOffsets ? entries.size() : 0);
  // One walk in stored order: each word's length byte is where the one before it ends.
  size_t at = entries.size() > 0 ? entries.offsetOf(0) : 0;
  for (uint32_t i = 0; i < entries.size(); ++i) {
    if (keepOffsets) offsets[i] = static_cast<uint32_t>(at);
    lengths[i] = static_cast<uint8_t>(entries.wordAt(at).size());
    at = entries.next(at);
  }
}
void ClueDatabase::entryLengths(const uint32_t* entries, size_t n, uint8_t* lengths) const {
  const std::vector<uint8_t>& table = impl_->entryLengths;
  if (table.empty()) {
    impl_->keys.entries().lengthsOf(entries, n, lengths);
    return;
  }
  const std::vector<uint32_t>& offsets = impl_->entryOffsets;
  for (size_t k = 0; k < n; ++k) {
    if (entries[k] < table.size()) __builtin_prefetch(table.data() + entries[k]);
    // The word of an answer of the same length is read next.
    if (entries[k] < offsets.size()) __builtin_prefetch(offsets.data() + entries[k]);
  }
  for (size_t k = 0; k < n; ++k) lengths[k] = entries[k] < table.size() ? table[entries[k]] : 0;
}
void ClueDatabase::entryWords(const uint32_t* entries, size_t n, std::string_view* words) const {
  const std::vector<uint32_t>& offsets = impl_->entryOffsets;
  const char* bytes = impl_->keys.entries().bytes();
  for (size_t k = 0; k < n; ++k) {
    if (entries[k] < offsets.size()) __builtin_prefetch(bytes + offsets[entries[k]]);
  }
  for (size_t k = 0; k < n; ++k) words[k] = entryWord(entries[k]);
}
void ClueDatabase::visitEntryWords(const uint32_t* entries, size_t n, EntryWordVisitor visit,
                                   void* context) const {
  // With a length table each word is one look-up.
  if (!impl_->entryOffsets.empty()) {
    for (size_t k = 0; k < n; ++k) visit(context, k, entryWord(entries[k]));
    return;
  }
  impl_->keys.entries().visitWords(entries, n, visit, context);
}
size_t ClueDatabase::entryLength(uint32_t entryIndex) const {
  const std::vector<uint8_t>& lengths = impl_->entryLengths;
  if (!lengths.empty()) return entryIndex < lengths.size() ? lengths[entryIndex] : 0;
  return entryWord(entryIndex).size();
}
size_t ClueDatabase::keyCount() const {
  return impl_->keys.keyCount();
}
std::string_view ClueDatabase::key(size_t position) const {
  return impl_->keys.key(position);
}
size_t ClueDatabase::lowerBound(std::string_view word) const {
  return impl_->keys.lowerBound(word);
}
size_t ClueDatabase::upperBound(std::string_view word) const {
  // The keys greater than `word` are exactly those not less than `word` followed by a zero byte.
  std::string after(word);
  after.push_back('\0');
  return impl_->keys.lowerBound(after);
}

KeyCursor ClueDatabase::keysFrom(size_t position) const {
  const KeyOrder& keys = impl_->keys;
  KeyCursor c;
  c.db_ = this;
  c.position_ = position;
  // Ascending stored words are the keys in order, one after the other in memory.
  if (keys.identityKeys() && position < keys.keyCount()) {
    c.words_ = keys.entries().bytes();
    c.end_ = keys.entries().byteSize();
    c.at_ = keys.entries().offsetOf(static_cast<uint32_t>(position));
  }
  return c;
}

void ClueDatabase::Impl::prepareKeyWalk(size_t first, size_t end) {
  // Past an eighth of the list the walk brings in most of the pieces the system caches it in.
  constexpr size_t kInPlaceShare = 8;
  if (end > first && (end - first) * kInPlaceShare >= keys.keyCount()) keys.lookInPlace();
}

void ClueDatabase::Impl::prepareWordLookups(size_t clues) {
  // The look-ups of a clue's few answers, each reading a piece, cost about as much as bringing in
  // this many bytes of the list at once. Counted over a query, whose listing announces its clues
  // a batch at a time.
  constexpr uint64_t kBytesPerClue = 32 << 10;
  lookupClues += clues;
  if (uint64_t{lookupClues} * kBytesPerClue >= keys.entries().byteSize()) keys.turnInPlace();
}

bool ClueDatabase::forEachKeyOfLength(size_t first, size_t end, size_t length, KeyVisitor visit,
                                      void* context) const {
  const KeyOrder& keys = impl_->keys;
  // Positions are entry indices only in an ascending list.
  if (!keys.identityKeys()) return false;
  end = std::min(end, keys.keyCount());
  first = std::min(first, end);
  return keys.entries().forEachOfLength(static_cast<uint32_t>(first), static_cast<uint32_t>(end),
                                        length, visit, context);
}

bool ClueDatabase::forEachKeyEndingWith(size_t first, size_t end, const bytescan::EitherRun& tail,
                                        KeyVisitor visit, void* context) const {
  const KeyOrder& keys = impl_->keys;
  if (!keys.identityKeys()) return false;
  end = std::min(end, keys.keyCount());
  first = std::min(first, end);
  return keys.entries().forEachEndingWith(static_cast<uint32_t>(first), static_cast<uint32_t>(end),
                                          tail, visit, context);
}

StoredClues ClueDatabase::cluesOfEntry(std::string_view word, const ReadOptions& options) {
  EntryBlocks& blocks = impl_->entryBlocks;
  switch (options.lifetime) {
    case RecordLifetime::kBorrowed:
      return {nullptr, 0, &blocks.cluesOf(word)};
    case RecordLifetime::kCopied:
      blocks.copyCluesOf(word, *options.copyInto);
      return {nullptr, 0, options.copyInto};
    case RecordLifetime::kHeld:
      return blocks.heldCluesOf(word);
  }
  return {};
}
void ClueDatabase::releaseHeldEntryBlocks() {
  impl_->entryBlocks.releaseHeld();
}

uint32_t ClueDatabase::clueCount() const {
  return impl_->clueBlocks.count();
}
std::string_view ClueDatabase::clueText(uint32_t clueIndex) {
  return impl_->clueBlocks.text(clueIndex);
}
AnswerList ClueDatabase::clueAnswers(uint32_t clueIndex) {
  return impl_->clueBlocks.answers(clueIndex);
}
ClueView ClueDatabase::clue(uint32_t clueIndex) {
  return impl_->clueBlocks.clue(clueIndex);
}

bool ClueDatabase::isPunny(const ClueEntry& clue) {
  const std::string_view text = clueText(clue.clueIndex());
  return !text.empty() && text.back() == '?';
}

ClueTextSelection ClueDatabase::selectClueTexts(const std::function<bool(std::string_view)>& test,
                                                const bytescan::EitherRun& run) {
  return impl_->clueBlocks.select(test, run);
}

size_t ClueDatabase::prefetch(const ReadAhead& ahead) {
  Impl& d = *impl_;
  d.prepareKeyWalk(ahead.walkFirst, ahead.walkEnd);
  if (ahead.lengthTable) d.makeLengthTable();
  if (ahead.wordLookups > 0) d.prepareWordLookups(ahead.wordLookups);
  size_t recordsOnly = 0;
  if (ahead.heldEntries) {
    recordsOnly = d.entryBlocks.readAheadHeld(*ahead.heldEntries, ahead.heldRecordsOnly);
  }
  if (ahead.clues) d.clueBlocks.ensureAll(*ahead.clues);
  return recordsOnly;
}

void ClueDatabase::trimBlocks() {
  Impl& d = *impl_;
  d.lookupClues = 0;
  if (d.file.changed || d.entryBlocks.holding()) return;
  const auto dropped = [&d](ArenaOwner owner, uint32_t piece) {
    const bool forgot = owner.kind == ArenaOwner::ClueBlock
                            ? d.clueBlocks.drop(owner.block, piece)
                            : d.entryBlocks.drop(owner.block, piece);
    d.droppedBlocks += forgot;
  };
  while (cachedBlockBytes() > d.cacheBound && d.file.arena.dropOldest(dropped)) {
  }
}
void ClueDatabase::setBlockCacheBound(uint64_t bytes) {
  impl_->boundCache(bytes);
}
uint64_t ClueDatabase::blockCacheBound() const {
  return impl_->cacheBound;
}
uint64_t ClueDatabase::cachedBlockBytes() const {
  return impl_->file.arena.bytesHeld() + impl_->entryBlocks.listBytes();
}
uint64_t ClueDatabase::droppedBlocks() const {
  return impl_->droppedBlocks;
}

const std::set<uint32_t>& ClueDatabase::databasePublishers() const {
  return impl_->publishers;
}
const ThemeGroupIndex& ClueDatabase::themeGroups() const {
  return impl_->themeGroups;
}
bool ClueDatabase::dataChanged() const {
  return impl_->file.changed;
}
const LoadStatus& ClueDatabase::readFault() const {
  return impl_->file.fault;
}
void ClueDatabase::onReadFault(std::function<void(const LoadStatus&)> notice) {
  impl_->file.onFault = std::move(notice);
}

uint64_t ClueDatabase::blockReads() const {
  return impl_->file.reads;
}
uint64_t ClueDatabase::singleClueReads() const {
  return impl_->clueBlocks.singleReads();
}
uint64_t ClueDatabase::entryPiecesRead() const {
  return impl_->keys.entries().piecesRead();
}
