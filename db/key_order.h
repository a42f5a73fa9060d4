// The sorted keys of the entry list: every distinct entry word once, in byte order. When the
// stored list is already strictly ascending (the normal case), key position and entry index
// coincide and no table is kept; otherwise a permutation gives the first entry index of each
// distinct word in byte order, and its reverse the key of every entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "db/byte_source.h"
#include "db/entry_list.h"
#include "db/key_index.h"

// The key of an entry index outside the list.
constexpr uint32_t kNoKey = UINT32_MAX;

class KeyOrder {
 public:
  // Reads the entry list at the start of `data` (`dataSize` bytes), whose words normally end at
  // `wordsEnd` (where the next section starts; 0 when not known), and orders its words. Replaces
  // any earlier content.
  void read(ByteSource& data, uint64_t dataSize, uint64_t wordsEnd);
  // Takes the entry list of `data` as its key index describes it (`indexed`, see
  // db/key_index.h) instead of reading it: ascending, so key positions are entry indices, and
  // looked up in pieces (see EntryList::lend). Replaces any earlier content; the sources must
  // outlive this.
  void lend(const IndexedEntries& indexed, ByteSource& data);
  // See EntryList::lookInPlace and EntryList::turnInPlace.
  void lookInPlace() { entries_.lookInPlace(); }
  void turnInPlace() const { entries_.turnInPlace(); }

  uint32_t entryCount() const { return entries_.size(); }
  // Empty for an index outside the list.
  std::string_view entryWord(uint32_t i) const {
    return i < entries_.size() ? entries_.word(i) : std::string_view();
  }
  size_t keyCount() const { return identityKeys_ ? entries_.size() : keyEntry_.size(); }
  // Empty for a position outside the keys.
  std::string_view key(size_t p) const {
    if (p >= keyCount()) return {};
    return entries_.word(identityKeys_ ? static_cast<uint32_t>(p) : keyEntry_[p]);
  }
  // The key position of entry `i`, or kNoKey outside the list.
  uint32_t keyOfEntry(uint32_t i) const {
    if (i >= entries_.size()) return kNoKey;
    return identityKeys_ ? i : entryKey_[i];
  }
  // The first position whose key is not less than `word`, keyCount() when there is none.
  size_t lowerBound(std::string_view word) const;

  // The entry count at the start of the file, 0 when the file is too short to hold one; the
  // list holds fewer words when they do not all fit in the file.
  uint32_t storedCount() const { return storedCount_; }

  // True when key positions are entry indices: the stored words are the keys in order.
  bool identityKeys() const { return identityKeys_; }
  const EntryList& entries() const { return entries_; }

 private:
  void buildKeys();  // the permutation, for an entry list that is not strictly ascending

  EntryList entries_;
  uint32_t storedCount_ = 0;
  bool identityKeys_ = true;
  std::vector<uint32_t> keyEntry_;
  std::vector<uint32_t> entryKey_;
};
