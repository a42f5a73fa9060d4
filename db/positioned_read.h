// Opening and positioned reads of a database file, shared by the file sources.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "db/open_problem.h"

// Opens `path` for reading and gives its descriptor and size; -1 when it cannot be opened or is
// not a regular file, with the reason in `problem` when given. Only a regular file has a fixed
// size to read at offsets; a directory opens fine but cannot be read, and a FIFO or a device
// could block or never end. The open itself never blocks.
int openRegularFile(const std::string& path, uint64_t& size, OpenProblem* problem = nullptr);

// The same for a descriptor already open: `fd` itself, or -1 (and `fd` closed) when it is no
// regular file.
int regularFile(int fd, uint64_t& size, OpenProblem* problem = nullptr);

// What tells that a file was changed in place: its size and modification time.
struct FileStamp {
  uint64_t size = 0;
  int64_t seconds = 0;
  long nanoseconds = 0;
  bool operator==(const FileStamp& o) const {
    return size == o.size && seconds == o.seconds && nanoseconds == o.nanoseconds;
  }
};

// The stamp of the open file `fd`; false when it cannot be had.
bool readStamp(int fd, FileStamp& stamp);

// True when the stamp of `fd` can be had and differs from `opened`.
bool stampChanged(int fd, const FileStamp& opened);

// Reads up to `n` bytes at `offset` of `fd`, a file of `size` bytes, into `buf`, retrying
// interrupted and partial reads; returns how many were read (fewer at the end of the file or
// on an error, none past it).
size_t readFully(int fd, uint64_t size, uint64_t offset, void* buf, size_t n);
