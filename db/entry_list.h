// The entry list of `cluedata` as start-up reads it: the stored words (short strings, end to
// end) copied into memory the database owns, the offset of every 8th word, and whether the
// words are strictly ascending, as a normal file's are (key position and entry index then
// coincide). Only every 8th offset is kept because a full table would be 4 bytes of fresh
// memory per entry, which start-up pays for in page faults.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "base/byte_scan.h"
#include "base/page_buffer.h"
#include "db/byte_source.h"
#include "db/sparse_copy.h"

constexpr uint32_t kAnchorStride = 8;
// How far past an offset a walk to a word and the word itself may read: the words before it in
// its group of kAnchorStride, and it, each with its length byte.
constexpr size_t kWalkReach = kAnchorStride * 256;
// The least byte of an entry word ("0"; the others are digits and upper-case letters). In a list
// whose length bytes all lie below it, and no byte of a word does, every byte below it is the
// length byte of a word, and words can be found without walking from one to the next.
constexpr unsigned char kLeastWordByte = 0x30;

// What a walk over stored words found so far.
struct EntryScan {
  uint32_t count = 0;        // whole words walked
  size_t end = 0;            // offset just past the last of them
  bool ascending = true;     // each word is greater than the one before it, in byte order
  bool shortLengths = true;  // every length byte is below kLeastWordByte
  size_t belowLeast = 0;     // how many bytes of the words walked are below kLeastWordByte
};

// Walks stored words from offset 0, as far as the bytes given so far hold whole words and at
// most `most` of them, writing the offset of every kAnchorStride-th word to `anchors`. The
// bytes may come in pieces: each call continues with the same memory grown longer.
class EntryScanner {
 public:
  // `anchors` must hold (most + kAnchorStride - 1) / kAnchorStride offsets, or as many as the
  // bytes can hold words (each takes at least its length byte).
  EntryScanner(uint32_t most, uint32_t* anchors) : most_(most), anchors_(anchors) {}
  // Walks on through bytes[0, size); `bytes` holds what earlier calls were given.
  void scan(const char* bytes, size_t size) { scanUpTo(bytes, size, size); }
  // The same walk as scan() on a fresh scanner, split into `parts` pieces walked at once by
  // several threads: the same result and anchors, and the scanner can walk on afterwards.
  // `fill`, when given, is called on each piece's thread first and must place bytes
  // [begin, end) and return how many it placed; when one comes back short, nothing is walked
  // and the result is false.
  bool scanInParts(const char* bytes, size_t size, unsigned parts,
                   const std::function<size_t(size_t begin, size_t end)>& fill = {});
  const EntryScan& result() const { return scan_; }
  bool full() const { return scan_.count == most_; }
  // Moves the anchors to new memory (already holding the ones written so far).
  void moveAnchors(uint32_t* anchors) { anchors_ = anchors; }

 private:
  // Walks on like scan(), through the words that start before `stop` (the last of them may run
  // on past it).
  void scanUpTo(const char* bytes, size_t size, size_t stop);
  // scanInParts without `fill`, in one round where the bytes tell words apart (see
  // kLeastWordByte); false, leaving the result and anchors to be made anew, where they do not.
  bool scanInOneRound(const char* bytes, size_t size, unsigned parts);
  // Takes as its own the one walk that `walks` make one after the other, walks[k] from the word
  // at firstAt[k] on: the place and count of the last that walked a word, and the order and byte
  // counts over all of them, the order checked across each join as well.
  void joinWalks(const char* bytes, const std::vector<EntryScanner>& walks,
                 const std::vector<size_t>& firstAt);
  // A scanner for a piece: words from offset `from` on, the first of them word `index`.
  EntryScanner(uint32_t most, uint32_t* anchors, size_t from, uint32_t index)
      : most_(most), anchors_(anchors) {
    scan_.count = index;
    scan_.end = from;
  }

  uint32_t most_;
  uint32_t* anchors_;
  EntryScan scan_;
  bool havePrevious_ = false;
  uint64_t previousPrefix_ = 0;
  size_t previousAt_ = 0;
};

class EntryList {
 public:
  // Reads at most `count` words from `source` from byte `offset` on, within `limit` bytes.
  // The words normally take the first `expected` bytes (up to the clue section), which are read
  // in one pass; words that run past them are read on, a chunk at a time. A word that does not
  // fit in what can be read ends the list. Replaces any earlier content.
  void read(ByteSource& source, uint64_t offset, uint32_t count, uint64_t expected, uint64_t limit);
  // Takes `count` words lent in place at `words` (`byteSize` bytes) with the offset of every
  // kAnchorStride-th word lent at `anchors`, as a key index describes them (db/key_index.h),
  // without walking them: strictly ascending, and told apart by their bytes when
  // `bytesTellWords`. Walks over the bytes (bytes()) read them in place; look-ups of words read
  // the same bytes of `source`, from `offset` on, in small pieces into memory of their own (see
  // db/sparse_copy.h) until they read in place (lookInPlace, or past kLookupPieces pieces).
  // Offsets and steps are bounded by the words' end, so a walk from any offset stays within 8
  // words of 256 bytes past it: the bytes lent in place and `source` reach that far. Replaces any
  // earlier content; the sources must outlive the list.
  void lend(const char* words, size_t byteSize, const uint32_t* anchors, uint32_t count,
            bool bytesTellWords, ByteSource& source, uint64_t offset);
  // From now on look-ups read the words in place too (for when a walk has touched most of
  // them): a list taken from a key index then reads no more pieces for them. Changes no result;
  // views handed out stay valid.
  void lookInPlace() { inPlace_.store(true, std::memory_order_relaxed); }
  // The same, having brought the bytes lent in place in at once (on several threads), for
  // look-ups to come that would touch most of them one fault at a time. Does nothing where
  // look-ups read in place already. Not from a task of runInParallel (base/parallel.h).
  void turnInPlace() const;
  // For tests: pieces of words the look-ups of a list taken from a key index read.
  uint64_t piecesRead() const;

  uint32_t size() const { return scan_.count; }
  bool ascending() const { return scan_.ascending; }
  // Word i; requires i < size(). The view lives as long as the list.
  std::string_view word(uint32_t i) const { return wordAt(offsetOf(i)); }

  // Byte offsets for walking the words in order: that of word i (i < size()), the word at such
  // an offset, and the offset of the word after it.
  size_t offsetOf(uint32_t i) const {
    uint32_t k = i % kAnchorStride;
    if (!wordCopy_) {
      // The offsets of a walked list are its own: no step leaves the words.
      size_t at = anchors_[i / kAnchorStride];
      for (; k > 0; --k) at += 1 + static_cast<unsigned char>(words_[at]);
      return at;
    }
    size_t at = anchor(i / kAnchorStride);
    for (; k > 0; --k) at = next(at);
    return at;
  }
  // The lengths of words entries[0..n) (0 for an index at or past size()) into `lengths`, as
  // word(i).size() gives each; the memory reads of the n look-ups overlap.
  void lengthsOf(const uint32_t* entries, size_t n, uint8_t* lengths) const;
  // Calls visit(context, k, word(entries[k])) for k = 0..n-1 in turn (an empty word for an index
  // at or past size()); the view is valid only during the call. Made for many entries in
  // ascending order: where look-ups read pieces (a list taken from a key index, not read in
  // place), the bytes of entries lying near one another are read with one read into memory of
  // the thread's own, in one pass through the list that leaves the lent bytes untouched and
  // reads no piece; otherwise the words are read in place, in order. Entries in any other order
  // give the same words, with more reads. Safe from several threads at once.
  using IndexedWordVisitor = void (*)(void* context, size_t k, std::string_view word);
  void visitWords(const uint32_t* entries, size_t n, IndexedWordVisitor visit, void* context) const;
  std::string_view wordAt(size_t at) const {
    const char* p = lookAt(at);
    return std::string_view(p + 1, static_cast<unsigned char>(*p));
  }
  size_t next(size_t at) const {
    return std::min(at + 1 + static_cast<unsigned char>(*lookAt(at)), scan_.end);
  }
  // The stored words those offsets count from, and the offset just past the last of them.
  const char* bytes() const { return words_; }
  size_t byteSize() const { return scan_.end; }

  // For an ascending list: the first index whose word is not less than `word`, else size().
  uint32_t lowerBound(std::string_view word) const;

  // For words [first, end) (end <= size()), calls visit(context, i, word(i)) for each word of
  // exactly `length` bytes, ascending, and returns true; or returns false at once, having called
  // nothing, when words cannot be told apart by their bytes alone (see kLeastWordByte) or
  // `length` is not below kLeastWordByte. The same calls as walking every word and comparing
  // its length, at the cost of reading the bytes with vector compares.
  using WordVisitor = void (*)(void* context, uint32_t index, std::string_view word);
  bool forEachOfLength(uint32_t first, uint32_t end, size_t length, WordVisitor visit,
                       void* context) const;
  // The same for each word that ends with the run `tail` (bytescan::EitherRun: the word's last
  // tail.size() bytes are the run's), found with vector compares of the stored bytes, ascending;
  // false at once, having called nothing, when words cannot be told apart by their bytes or a
  // byte of the run lies below kLeastWordByte (or the run is empty).
  bool forEachEndingWith(uint32_t first, uint32_t end, const bytescan::EitherRun& tail,
                         WordVisitor visit, void* context) const;

 private:
  // Whether every byte below kLeastWordByte is a length byte.
  bool bytesTellWords() const;
  // The offset of word g * kAnchorStride.
  size_t anchor(size_t g) const { return std::min<size_t>(anchors_[g], scan_.end); }
  // The bytes of a look-up from `at` on: a word with its length byte lies whole in them. Past
  // kLookupPieces pieces read for them, look-ups read in place: they then spread over so much of
  // the list that bringing in whole cached pieces of it costs less than reading on. (Look-ups
  // may run on the threads of a parallel walk, so the pieces are left to come in as touched.)
  static constexpr uint64_t kLookupPieces = 2048;
  const char* lookAt(size_t at) const {
    if (inPlace_.load(std::memory_order_relaxed)) return words_ + at;
    if (wordCopy_->piecesRead() < kLookupPieces) return wordCopy_->at(at);
    inPlace_.store(true, std::memory_order_relaxed);
    return words_ + at;
  }

  const char* words_ = nullptr;              // lent by the source, or in memory_
  const uint32_t* anchors_ = nullptr;        // in memory_, or lent
  mutable std::atomic<bool> inPlace_{true};  // look-ups read words_, not wordCopy_
  EntryScan scan_;
  PageBuffer memory_;  // the words when read, then the anchors
  std::unique_ptr<SparseCopy> wordCopy_;
  ByteSource* source_ = nullptr;  // where wordCopy_ reads, from offset_ on
  uint64_t offset_ = 0;
};
