// The texts of a ranked table in rank order as cluedata stores them (a length byte, then at most
// 255 bytes), a range of ranks at a time: read from the table, or once written out to a scratch
// file (a build short of memory, whose table's texts are then freed), from that file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/builder/records/scratch_file.h"
#include "tools/builder/records/string_table.h"

class StoredTexts {
 public:
  // The texts of `table`, which must be ranked and outlive this.
  explicit StoredTexts(const StringTable& table) : table_(table), count_(table.size()) {}
  StoredTexts(const StoredTexts&) = delete;
  StoredTexts& operator=(const StoredTexts&) = delete;

  // Writes the texts out to a scratch file made by `scratch`, on `threads` threads; from then
  // on they are read from it and the table's texts may be freed. False with `error` when it
  // cannot be written.
  bool writeOut(const ScratchMaker& scratch, unsigned threads, std::string& error);
  bool writtenOut() const { return file_.isOpen(); }

  size_t size() const { return count_; }

  // Thread-safe: the bytes texts [first, end) take as stored, and fn(text) for each of them in
  // rank order, the text cut to what is stored. False with `error` when the scratch file cannot
  // be read.
  bool storedBytes(size_t first, size_t end, uint64_t& bytes, std::string& error) const;
  template <typename Fn>
  bool forEach(size_t first, size_t end, Fn fn, std::string& error) const;

 private:
  static std::string_view cut(std::string_view text) { return text.substr(0, 255); }
  // Where text `rank` starts in the scratch file.
  bool placeOf(size_t rank, uint64_t& place, std::string& error) const;

  const StringTable& table_;
  size_t count_;
  ScratchFile file_;
  uint64_t fileBytes_ = 0;
  std::vector<uint64_t> sample_;  // where every kSampleStep-th text starts in the file
};

template <typename Fn>
bool StoredTexts::forEach(size_t first, size_t end, Fn fn, std::string& error) const {
  if (!file_.isOpen()) {
    table_.forEachOfRanks(first, end, [&](std::string_view text) { fn(cut(text)); });
    return true;
  }
  uint64_t from, to;
  if (!placeOf(first, from, error) || !placeOf(end, to, error)) return false;
  std::string bytes(static_cast<size_t>(to - from), '\0');
  if (!bytes.empty() && !file_.readAt(from, &bytes[0], bytes.size(), error)) return false;
  for (size_t at = 0; at < bytes.size();) {
    const size_t n = static_cast<unsigned char>(bytes[at]);
    fn(std::string_view(bytes).substr(at + 1, n));
    at += 1 + n;
  }
  return true;
}
