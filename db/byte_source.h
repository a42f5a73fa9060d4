// Read-only random access to the bytes of one database file. The loader reads only through
// this interface, so tests can hand it truncated or damaged data without touching the disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Copies up to `n` bytes starting at `offset` into `buf` and returns how many were copied:
  // fewer at the end of the data, 0 past it or when the underlying file cannot be read.
  virtual size_t readAt(uint64_t offset, void* buf, size_t n) = 0;
};

// Opens `path` for reading; null when it cannot be opened. The file stays open for the life of
// the source, so a file replaced on disk keeps being read as it was when opened.
std::unique_ptr<ByteSource> openFileSource(const std::string& path);

// A source over bytes held in memory.
std::unique_ptr<ByteSource> memorySource(std::string bytes);
