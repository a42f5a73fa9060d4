// Opening and positioned reads of a database file, shared by the file sources.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "db/byte_source.h"

// Opens `path` for reading and gives its descriptor and size; -1 when it cannot be opened or is
// not a regular file, with the reason in `problem` when given. Only a regular file has a fixed
// size to read at offsets; a directory opens fine but cannot be read, and a FIFO or a device
// could block or never end. The open itself never blocks.
int openRegularFile(const std::string& path, uint64_t& size, OpenProblem* problem = nullptr);

// The same for a descriptor already open: `fd` itself, or -1 (and `fd` closed) when it is no
// regular file.
int regularFile(int fd, uint64_t& size, OpenProblem* problem = nullptr);

// Reads up to `n` bytes at `offset` of `fd`, a file of `size` bytes, into `buf`, retrying
// interrupted and partial reads; returns how many were read (fewer at the end of the file or
// on an error, none past it).
size_t readFully(int fd, uint64_t size, uint64_t offset, void* buf, size_t n);
