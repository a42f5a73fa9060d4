// Scratch files of a build: where they are made, whole reads and writes of them, and one held
// open for a store of the build's that outgrew its memory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Creates a scratch file for the build, returning its descriptor (open for reading and writing)
// and setting `path`; -1 with `error` when it cannot.
using ScratchMaker = std::function<int(std::string& path, std::string& error)>;

// Reads `bytes` bytes at `offset` of `fd` (the file `path`) into `data`, whole; false with
// "cannot read PATH: reason" in `error`.
bool readScratch(int fd, const std::string& path, uint64_t offset, void* data, size_t bytes,
                 std::string& error);

// Writes `bytes` bytes at `data` to `fd` (the file `path`) at its position, whole; false with
// "cannot write PATH: reason" in `error`.
bool writeScratch(int fd, const std::string& path, const void* data, size_t bytes,
                  std::string& error);

// A scratch file written at any offset and read back, on several threads at once; closed and
// removed when the object goes.
class ScratchFile {
 public:
  ScratchFile() = default;
  ~ScratchFile() { remove(); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // Makes the file with `make`; false with `error` when it cannot.
  bool open(const ScratchMaker& make, std::string& error);
  bool isOpen() const { return fd_ >= 0; }

  // Writes `bytes` bytes at `offset`, whole, or reads them; thread-safe. False with `error`
  // ("cannot write PATH: reason", "cannot read PATH: reason").
  bool writeAt(uint64_t offset, const void* data, size_t bytes, std::string& error) const;
  bool readAt(uint64_t offset, void* data, size_t bytes, std::string& error) const;

  // Closes and removes the file, if open.
  void remove();

 private:
  int fd_ = -1;
  std::string path_;
};
