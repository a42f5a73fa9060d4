// The writing of one new file of a build, flushed to disk before it counts as written: a small
// file with write calls, a large one filled on several threads of the program's pool through a
// shared mapping.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Files of at least this size are filled through a mapping, which the kernel takes on several
// threads at once, where write calls on one file would queue behind its lock.
constexpr size_t kParallelWriteBytes = size_t{64} << 20;

// A part of a file, which a FillPiece call writes: fill(k, out) puts the bytes of piece k at out.
struct FilePiece {
  size_t offset = 0, size = 0;
};
using FillPiece = std::function<void(size_t piece, char* out)>;

// Creates the file `path` (which must not exist) with `size` bytes, made of `pieces` (in order,
// covering it whole), and flushes it to disk. The bytes come from `whole` when it is given; else
// `fill` writes each piece, on several threads at once for a file of kParallelWriteBytes or more
// (so it must then be thread-safe), in turn for a smaller one; no more than the pieces being
// filled are held in memory. The first `mappedHead` bytes (the pieces that start in them)
// are what readers map at once: they are written so that the system can cache them in large
// pieces, which map faster. False with `error` ("cannot write PATH: why") when the file cannot
// be created, written in full (a full disk too) or flushed.
bool writeNewFile(const std::string& path, size_t size, const std::vector<FilePiece>& pieces,
                  const FillPiece& fill, const char* whole, size_t mappedHead, std::string& error);
