// Whole input files as one block of bytes: mapped when the file is a regular file, read into
// memory otherwise (a pipe, a terminal). The bytes stay valid for the object's lifetime.
#pragma once

#include <string>
#include <string_view>

class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&&) = delete;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens and maps (or reads) `path`. False with "cannot open PATH: reason" in `error`.
  bool open(const std::string& path, std::string& error);

  const std::string& name() const { return name_; }
  std::string_view bytes() const { return {data_, size_}; }

 private:
  std::string name_;
  const char* data_ = nullptr;
  size_t size_ = 0;
  void* map_ = nullptr;
  std::string owned_;
};
