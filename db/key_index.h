// The optional key index `keyindex`, which the builder writes beside the other files: what the
// start-up walk over the entry list of `cluedata` finds (how many words there are, where they
// end, whether their bytes tell them apart) and where every 8th word starts, so that a query can
// find its words without walking the list. Nothing depends on it: a database without it, or with
// one that does not belong to its files, loads and answers the same, walking the list.
//
// Layout, numbers little-endian: the 8 bytes "WLKEYIX1"; N, the entry count; W, the bytes the
// N entry words take from byte 4 of `cluedata` on; the size of `cluedata`; the check
// (db/clue_offsets.h) of the whole `clueptrs`; flags (4 bytes each); then ceil(N / 8) items of 4
// bytes: item k is the offset of word 8k, counted from byte 4 of `cluedata`. Written only for an
// entry list of N whole words, strictly ascending in byte order, as the builder writes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "db/byte_source.h"

constexpr std::string_view kKeyIndexName = "keyindex";
constexpr std::string_view kKeyIndexMagic = "WLKEYIX1";
constexpr size_t kKeyIndexHeaderSize = 28;
// The flag set when every length byte lies below "0" and no byte of a word does, so that the
// bytes tell the words apart (see kLeastWordByte in db/entry_list.h). No other flag is defined.
constexpr uint32_t kKeyIndexBytesTellWords = 1;
// The bytes `cluedata` must hold past the entry words for an index to be used: every read of a
// lookup starts at most 7 words of at most 255 bytes after an offset the index gives (taken as
// at most W), so even a damaged index that passes the checks keeps the reads inside the file.
constexpr uint64_t kKeyIndexSlack = 2048;

// The index of an encoded database; "" when its entry list is not one the index describes.
std::string encodeKeyIndex(std::string_view clueptrs, std::string_view cluedata);

// The same index made from the entry words one at a time, for a writer that never holds the
// whole `cluedata`: the words as stored, in order, then the figures of the files.
class KeyIndexEncoder {
 public:
  // For an entry list of `count` words.
  explicit KeyIndexEncoder(uint32_t count);
  // Adds the next word as it is stored (at most 255 bytes); a word past the count, too long or
  // not above the one before gives the index up.
  void add(std::string_view word);
  // The index of the words added, for a `cluedata` of `dataSize` bytes whose index file is
  // `clueptrs`; "" when it was given up, fewer than the count were added or `dataSize` is too
  // large for it.
  std::string finish(uint64_t dataSize, std::string_view clueptrs);

 private:
  uint32_t count_;
  uint32_t added_ = 0;
  uint64_t at_ = 0;  // the offset of the next word, from byte 4 of `cluedata`
  bool tell_ = true;
  bool givenUp_ = false;
  std::string previous_;
  std::string index_;
};

// The entry list as a key index describes it, lent in place by the sources.
struct IndexedEntries {
  uint32_t count = 0;                 // N, every word whole
  bool bytesTellWords = false;        // the flag kKeyIndexBytesTellWords
  std::string_view words;             // the W bytes of the words; kKeyIndexSlack more follow
  const uint32_t* anchors = nullptr;  // ceil(N / 8) offsets, item k that of word 8k
};

// True, filling `out`, when `index` is the key index of `cluedata` (`dataSize` bytes, its index
// file's check `clueptrsCheck`) and both lend their bytes: the header names N as `cluedata`
// states it, the size and the check, and no unknown flag; its size fits N; `cluedata` holds the
// words and the slack after them; the first offset is 0 and the words of the last group end
// exactly at W. Reads the header, the first and last offsets and the last group's words, with
// positioned reads, and touches nothing lent; both sources must outlive `out`.
bool fitKeyIndex(ByteSource& index, ByteSource& cluedata, uint64_t dataSize, uint32_t clueptrsCheck,
                 IndexedEntries& out);
