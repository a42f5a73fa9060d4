// Positioned reads from an open file, shared by the file sources.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads up to `n` bytes at `offset` of `fd` into `buf`, retrying interrupted and partial reads;
// returns how many were read (fewer at the end of the file or on an error).
size_t readFully(int fd, uint64_t offset, void* buf, size_t n);
