// Input files of clue uses: a regular file is mapped whole (its pages read as its parts are
// asked for, so that a file that fails early is not read to its end); "-" is standard input,
// read as a stream in blocks of whole lines. Anything else (a directory, a FIFO, a device) is
// refused, so that no input can block the build or feed it without end.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Longest line any input may hold; a longer one stops the build (no text clue file has one).
constexpr size_t kMaxLineBytes = 65536;

class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&&) = delete;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens `path` ("-" for standard input) and maps a regular file. False with "cannot open
  // PATH: reason" or "cannot read PATH: reason" in `error`.
  bool open(const std::string& path, std::string& error);

  // The name for messages: the path, or "standard input".
  const std::string& name() const { return name_; }
  bool isStream() const { return stream_; }

  // A mapped file's bytes, valid for the object's lifetime (nothing for a stream).
  std::string_view bytes() const { return {data_, size_}; }

  // Mapped files: reads the pages of `part` (a part of bytes()) in at once, before they are
  // walked, instead of one fault at a time. Thread-safe; a failure only leaves them to the faults.
  void prefetch(std::string_view part) const;

  // Streams only: the next block of about `wanted` bytes or more, ending after a line feed,
  // except for the stream's last bytes or a line longer than kMaxLineBytes, which ends the
  // block (and the stream: nothing more is read after it). The block stays valid for the
  // object's lifetime. False at the end of the stream, or on a read error, with the message in
  // `error`.
  bool readBlock(size_t wanted, std::string_view& block, std::string& error);

  // Streams only: frees the block that holds `at` (a block no use points into, so that endless
  // input whose lines are all skipped does not fill the memory). Not thread-safe.
  void releaseBlock(const char* at);

  // Mapped files only: gives back the memory of the whole pages within [begin, end), bytes
  // no one reads again (they are read from the file should anyone).
  void releaseRange(const char* begin, const char* end);

 private:
  bool fill(std::string& into, size_t wanted, std::string& error);

  std::string name_;
  const char* data_ = nullptr;
  size_t size_ = 0;
  void* map_ = nullptr;
  int fd_ = -1;
  bool stream_ = false;
  bool ended_ = false;
  std::string carry_;  // a partial last line, carried to the next block
  std::vector<std::unique_ptr<std::string>> blocks_;
};
