// Read-only random access to the bytes of one database file. The loader reads only through
// this interface, so tests can hand it truncated or damaged data without touching the disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "db/open_problem.h"

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Copies up to `n` bytes starting at `offset` into `buf` and returns how many were copied:
  // fewer at the end of the data, 0 past it or when the underlying file cannot be read.
  virtual size_t readAt(uint64_t offset, void* buf, size_t n) = 0;
  // The number of bytes the source holds. The default finds it by probing with readAt; the
  // sources made below know it directly. The loader bounds every count it reads by it.
  virtual uint64_t size();
  // The `n` bytes at `offset` (fewer at the end of the data) as a view that stays valid and
  // unchanged for the life of the source, or an empty view when the source cannot give one;
  // callers then read with readAt. The default gives none.
  virtual std::string_view view(uint64_t offset, size_t n);
  // A hint that the bytes [offset, offset + n) of a view are about to be read: the source may
  // bring them in at once rather than on first touch. Changes nothing that is read; may be
  // called from several threads at once. The default does nothing.
  virtual void prefetch(uint64_t offset, size_t n);
  // True when readAt may be called from several threads at once. The default says no.
  virtual bool readsInParallel() const;
  // True when the file behind the source has been changed in place since it was opened: its
  // size or modification time differ (one system call). A file replaced by rename is another
  // file and changes nothing here. The default, for bytes that cannot change, says no.
  virtual bool changed();
};

// Opens the regular file `path` for reading; null when it cannot be opened, with the reason in
// `problem` when given. The file stays open for the life of the source, so a file replaced on
// disk (renamed over) keeps being read as it was when opened. Every read copies into the
// caller's memory and `view` lends nothing: a file cut short in place while the source lives
// only makes reads come back short.
std::unique_ptr<ByteSource> openFileSource(const std::string& path, OpenProblem* problem = nullptr);

// The same over `fd`, a file already open, which the source takes over (and closes when it is
// no regular file).
std::unique_ptr<ByteSource> fileSourceOf(int fd, OpenProblem* problem = nullptr);

// Every byte of `source`, read from the start until a read comes back empty (for a file
// source, the bytes it held when opened).
std::string readWhole(ByteSource& source);

// A source over bytes held in memory; it lends views of them.
std::unique_ptr<ByteSource> memorySource(std::string bytes);
