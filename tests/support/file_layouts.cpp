#include "tests/support/file_layouts.h"

#include <algorithm>
#include <string>

#include "base/wire.h"
#include "db/clue_entry.h"
#include "db/key_index.h"

namespace {

void putRecord(std::string& data, const StoredRecord& record) {
  unsigned char bytes[kStoredRecordSize];
  encodeStoredRecord(record, bytes);
  data.append(reinterpret_cast<const char*>(bytes), kStoredRecordSize);
}

// Records [first, end) of the layout's entry block `k`.
std::pair<size_t, size_t> recordsOf(const DatabaseLayout& layout, size_t k) {
  const size_t end = k + 1 < layout.entryBlocks.size() ? layout.entryBlocks[k + 1].firstRecord
                                                       : layout.records.size();
  return {layout.entryBlocks[k].firstRecord, end};
}

void putClueBlock(std::string& data, const DatabaseLayout& layout, size_t k) {
  const size_t end = std::min<size_t>((k + 1) * kClueBlockSize, layout.clueTexts.size());
  for (size_t j = k * kClueBlockSize; j < end; ++j) {
    wire::putShortString(data, layout.clueTexts[j]);
    static const std::vector<int32_t> kNone;
    const std::vector<int32_t>& answers =
        j < layout.clueAnswers.size() ? layout.clueAnswers[j] : kNone;
    wire::putLe32(data, static_cast<uint32_t>(answers.size()));
    for (int32_t item : answers) wire::putLe32(data, static_cast<uint32_t>(item));
  }
}

void putGap(std::string& data, const DatabaseLayout& layout, size_t length) {
  const size_t end = data.size() + length;
  if (!layout.records.empty()) {
    StoredRecord first = layout.records.front();
    while (data.size() + kStoredRecordSize <= end) putRecord(data, first);
  }
  data.resize(end, '\xA5');
}

std::string blockKey(const DatabaseLayout& layout, const FileLayout& file, size_t k) {
  if (!file.keysBetweenEntries) return layout.entryBlocks[k].key;
  if (k == 0) return "";
  const StoredRecord& lastBefore = layout.records[layout.entryBlocks[k].firstRecord - 1];
  return layout.entries[lastBefore.entryIndex] + "0";
}

}  // namespace

size_t clueBlockCount(const DatabaseLayout& layout) {
  return (layout.clueTexts.size() + kClueBlockSize - 1) / kClueBlockSize;
}

std::vector<Section> builderSections(const DatabaseLayout& layout) {
  std::vector<Section> sections{{Section::ClueCount, 0}};
  for (size_t k = 0; k < clueBlockCount(layout); ++k) sections.push_back({Section::ClueBlock, k});
  for (size_t k = 0; k < layout.entryBlocks.size(); ++k) {
    sections.push_back({Section::EntryBlock, k});
  }
  return sections;
}

EncodedDatabase encodeInLayout(const DatabaseLayout& layout, const FileLayout& file) {
  EncodedDatabase files;
  std::string& data = files.cluedata;
  wire::putLe32(data, static_cast<uint32_t>(layout.entries.size()));
  for (const std::string& e : layout.entries) wire::putShortString(data, e);

  uint32_t countAt = 0;
  std::vector<uint32_t> clueAt(clueBlockCount(layout)), entryAt(layout.entryBlocks.size());
  const std::vector<Section>& sections = file.sections;
  for (size_t i = 0; i < sections.size(); ++i) {
    const Section& s = sections[i];
    switch (s.kind) {
      case Section::ClueCount:
        countAt = static_cast<uint32_t>(data.size());
        wire::putLe32(data, static_cast<uint32_t>(layout.clueTexts.size()));
        break;
      case Section::ClueBlock:
        clueAt[s.n] = static_cast<uint32_t>(data.size());
        putClueBlock(data, layout, s.n);
        break;
      case Section::EntryBlock: {
        entryAt[s.n] = static_cast<uint32_t>(data.size());
        const auto [first, end] = recordsOf(layout, s.n);
        for (size_t r = first; r < end; ++r) putRecord(data, layout.records[r]);
        // Another block's first record ends this one as well, and so does the end of the file.
        const bool last = i + 1 == sections.size();
        if (file.stopEveryBlock || (!last && sections[i + 1].kind != Section::EntryBlock)) {
          StoredRecord stop;
          stop.entryIndex = file.stopEntry;
          putRecord(data, stop);
        }
        break;
      }
      case Section::Gap:
        putGap(data, layout, s.n);
        break;
    }
  }

  std::string& index = files.clueptrs;
  wire::putLe32(index, countAt);
  wire::putLe32(index, 0);
  wire::putLe32(index, static_cast<uint32_t>(layout.publishers.size()));
  for (uint32_t p : layout.publishers) wire::putLe32(index, p);
  wire::putLe32(index, static_cast<uint32_t>(clueAt.size()));
  for (uint32_t at : clueAt) wire::putLe32(index, at);
  std::vector<size_t> order(entryAt.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = k;
  if (file.descriptors == FileLayout::Descriptors::Reversed)
    std::reverse(order.begin(), order.end());
  const bool twice = file.descriptors == FileLayout::Descriptors::KeysTwice;
  wire::putLe32(index, static_cast<uint32_t>(order.size() * (twice ? 2 : 1)));
  for (size_t k : order) {
    const std::string key = blockKey(layout, file, k);
    if (twice) {
      wire::putShortString(index, key);
      wire::putLe32(index, countAt);
    }
    wire::putShortString(index, key);
    wire::putLe32(index, entryAt[k]);
  }
  // Every layout starts with the entry list, which the key index describes.
  files.keyindex = encodeKeyIndex(files.clueptrs, files.cluedata);
  return files;
}
