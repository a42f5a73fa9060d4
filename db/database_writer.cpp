#include "db/database_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "base/wire.h"
#include "db/clue_database.h"
#include "db/clue_offsets.h"
#include "db/key_index.h"

void encodeStoredRecord(const StoredRecord& r, unsigned char* out) {
  // Shifting puts the low byte first whatever the host's byte order: 0x1234 is stored as 34 12.
  const auto put16 = [&](int at, uint16_t v) {
    out[at] = static_cast<unsigned char>(v);
    out[at + 1] = static_cast<unsigned char>(v >> 8);
  };
  const auto put32 = [&](int at, uint32_t v) {
    put16(at, static_cast<uint16_t>(v));
    put16(at + 2, static_cast<uint16_t>(v >> 16));
  };
  put32(0, r.entryIndex);
  put16(4, r.useCount);
  put16(6, r.difficultySum);
  put16(8, static_cast<uint16_t>(r.year));
  out[10] = r.themeMark;
  out[11] = static_cast<unsigned char>(r.publisherIndex);
  put32(12, r.clueIndex);
}

EncodedDatabase encodeDatabase(const DatabaseLayout& layout) {
  EncodedDatabase files;
  std::string& data = files.cluedata;
  size_t entryBytes = 4;
  for (const auto& e : layout.entries) entryBytes += 1 + std::min<size_t>(e.size(), 255);
  data.reserve(entryBytes + 4 + layout.records.size() * kStoredRecordSize);

  wire::putLe32(data, static_cast<uint32_t>(layout.entries.size()));
  for (const auto& e : layout.entries) wire::putShortString(data, e);

  const auto clueSectionOffset = static_cast<uint32_t>(data.size());
  const size_t clueCount = layout.clueTexts.size();
  wire::putLe32(data, static_cast<uint32_t>(clueCount));
  std::vector<uint32_t> clueBlockOffsets;
  for (size_t j = 0; j < clueCount; ++j) {
    if (j % kClueBlockSize == 0) clueBlockOffsets.push_back(static_cast<uint32_t>(data.size()));
    wire::putShortString(data, layout.clueTexts[j]);
    static const std::vector<int32_t> kNone;
    const auto& answers = j < layout.clueAnswers.size() ? layout.clueAnswers[j] : kNone;
    wire::putLe32(data, static_cast<uint32_t>(answers.size()));
    for (int32_t item : answers) wire::putLe32(data, static_cast<uint32_t>(item));
  }

  const size_t recordsStart = data.size();
  data.resize(recordsStart + layout.records.size() * kStoredRecordSize);
  auto* out = reinterpret_cast<unsigned char*>(&data[recordsStart]);
  for (const auto& r : layout.records) {
    encodeStoredRecord(r, out);
    out += kStoredRecordSize;
  }

  std::string& index = files.clueptrs;
  wire::putLe32(index, clueSectionOffset);
  wire::putLe32(index, 0);
  wire::putLe32(index, static_cast<uint32_t>(layout.publishers.size()));
  for (uint32_t p : layout.publishers) wire::putLe32(index, p);
  wire::putLe32(index, static_cast<uint32_t>(clueBlockOffsets.size()));
  for (uint32_t off : clueBlockOffsets) wire::putLe32(index, off);
  wire::putLe32(index, static_cast<uint32_t>(layout.entryBlocks.size()));
  for (const auto& b : layout.entryBlocks) {
    wire::putShortString(index, b.key);
    wire::putLe32(index, static_cast<uint32_t>(recordsStart + b.firstRecord * kStoredRecordSize));
  }
  files.clueoffsets = encodeClueOffsets(files.clueptrs, files.cluedata);
  files.keyindex = encodeKeyIndex(files.clueptrs, files.cluedata);
  return files;
}

std::string encodeThemeGroups(const std::vector<std::vector<std::string>>& wordsOfGroup) {
  std::string text;
  for (size_t g = 0; g < wordsOfGroup.size(); ++g) {
    // An empty group writes no line but still uses up its number: {A, B}, {}, {C} gives ids 0, 0
    // and 2.
    for (const auto& w : wordsOfGroup[g]) {
      text += std::to_string(g);
      text += ' ';
      text += w;
      text += '\n';
    }
  }
  return text;
}

namespace {

bool writeWhole(const std::string& path, const std::string& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    // A write may take only part of the bytes, so each round continues from `done`; an interrupted
    // call is simply repeated.
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // Closed even after a failed write, and its result counts, since some file systems report a
  // write error only at this point.
  const bool closed = close(fd) == 0;
  return done == bytes.size() && closed;
}

// Each file is written under a temporary name and renamed over the old one only when complete,
// so a failed write leaves no cut-off database behind.
bool replaceFile(const std::string& dir, const std::string& name, const std::string& bytes) {
  const std::string path = dir.empty() ? name : dir + "/" + name;
  // Placed beside the target, so the rename stays within one directory and swaps the name in a
  // single step.
  const std::string part = path + ".part";
  if (writeWhole(part, bytes) && std::rename(part.c_str(), path.c_str()) == 0) return true;
  std::remove(part.c_str());
  return false;
}

}  // namespace

bool writeDatabaseFiles(const std::string& dir, const EncodedDatabase& files,
                        const std::string* longs) {
  return replaceFile(dir, "cluedata", files.cluedata) &&
         replaceFile(dir, "clueptrs", files.clueptrs) &&
         (files.clueoffsets.empty() ||
          replaceFile(dir, std::string(kClueOffsetsName), files.clueoffsets)) &&
         (files.keyindex.empty() || replaceFile(dir, std::string(kKeyIndexName), files.keyindex)) &&
         (!longs || replaceFile(dir, "longs", *longs));
}
