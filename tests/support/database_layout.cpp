#include "tests/support/database_layout.h"

#include <algorithm>
#include <numeric>
#include <string_view>

#include "db/publishers.h"

namespace {

// Short strings hold at most 255 bytes. Cutting before sorting and merging keeps every index
// equal to the rank of the text that is actually written.
std::string_view cut(const std::string& s) {
  return std::string_view(s).substr(0, 255);
}

// A record to sort by one of its texts, with the 8 bytes of the text at the current depth as a
// big-endian number, zero-padded past the end.
struct SortItem {
  uint64_t chunk;
  const char* text;
  uint32_t length;
  uint32_t record;
};

uint64_t chunkAt(const SortItem& item, size_t depth) {
  uint64_t chunk = 0;
  for (size_t k = depth; k < depth + 8; ++k) {
    chunk = (chunk << 8) | (k < item.length ? static_cast<unsigned char>(item.text[k]) : 0u);
  }
  return chunk;
}

// Sorts [begin, end), whose texts agree on their first `depth` bytes and are all longer than
// `depth`. Chunks compare as the texts do wherever those differ within the chunk; among equal
// chunks a text ending inside the chunk sorts by its length (a prefix first) and then by record,
// and only the texts running past the chunk need the next one. Comparing numbers instead of
// strings keeps a builder's millions of shared texts and common prefixes cheap.
void sortFrom(SortItem* begin, SortItem* end, size_t depth) {
  const auto rest = [depth](const SortItem& a) {
    return std::min<size_t>(a.length - depth, 9);  // 9: runs past this chunk
  };
  std::sort(begin, end, [&](const SortItem& a, const SortItem& b) {
    if (a.chunk != b.chunk) return a.chunk < b.chunk;
    const size_t ra = rest(a), rb = rest(b);
    if (ra != rb) return ra < rb;
    return a.record < b.record;
  });
  for (SortItem* run = begin; run != end;) {
    SortItem* runEnd = run + 1;
    while (runEnd != end && runEnd->chunk == run->chunk && rest(*runEnd) == rest(*run)) ++runEnd;
    if (rest(*run) == 9 && runEnd - run > 1) {
      for (SortItem* it = run; it != runEnd; ++it) it->chunk = chunkAt(*it, depth + 8);
      sortFrom(run, runEnd, depth + 8);
    }
    run = runEnd;
  }
}

// The records that have an entry word, by the given text (cut) in byte order; records with
// equal texts keep their given order.
std::vector<SortItem> sortByText(const std::vector<DatabaseRecord>& records,
                                 std::string DatabaseRecord::*text) {
  std::vector<SortItem> items;
  items.reserve(records.size());
  for (size_t r = 0; r < records.size(); ++r) {
    if (records[r].entry.empty()) continue;
    const std::string_view t = cut(records[r].*text);
    SortItem item{0, t.data(), static_cast<uint32_t>(t.size()), static_cast<uint32_t>(r)};
    item.chunk = chunkAt(item, 0);
    items.push_back(item);
  }
  sortFrom(items.data(), items.data() + items.size(), 0);
  return items;
}

bool sameText(const SortItem& a, const SortItem& b) {
  return std::string_view(a.text, a.length) == std::string_view(b.text, b.length);
}

// The answer lists from the records in entry order: a counting sort by clue index keeps each
// clue's entries ascending, and one pass per clue merges the records of one entry. This keeps
// a builder's millions of records from appending to scattered vectors one at a time.
void buildAnswers(DatabaseLayout& layout) {
  const size_t clues = layout.clueTexts.size();
  std::vector<uint32_t> start(clues + 1, 0);
  for (const StoredRecord& r : layout.records) ++start[r.clueIndex + 1];
  for (size_t c = 0; c < clues; ++c) start[c + 1] += start[c];
  std::vector<int32_t> items(layout.records.size());
  {
    std::vector<uint32_t> next(start.begin(), start.end() - 1);
    for (const StoredRecord& r : layout.records) {
      const bool thesaurus = r.publisherIndex == kThesaurusIndex;
      items[next[r.clueIndex]++] = static_cast<int32_t>((r.entryIndex << 1) | (thesaurus ? 1 : 0));
    }
  }
  layout.clueAnswers.resize(clues);
  for (size_t c = 0; c < clues; ++c) {
    auto& answers = layout.clueAnswers[c];
    for (uint32_t k = start[c]; k < start[c + 1]; ++k) {
      // The thesaurus mark survives only while every record of the pair is a Thesaurus one.
      if (!answers.empty() && (answers.back() >> 1) == (items[k] >> 1)) {
        answers.back() &= items[k];
      } else {
        answers.push_back(items[k]);
      }
    }
  }
}

}  // namespace

DatabaseLayout layoutDatabase(const std::vector<DatabaseRecord>& records,
                              const LayoutOptions& options) {
  DatabaseLayout layout;

  // An empty entry word would end the last entry block when read, so its records are left out.
  const std::vector<SortItem> byEntry = sortByText(records, &DatabaseRecord::entry);

  std::vector<uint32_t> clueRank(records.size());
  {
    const std::vector<SortItem> byClue = sortByText(records, &DatabaseRecord::clue);
    for (size_t k = 0; k < byClue.size(); ++k) {
      if (k == 0 || !sameText(byClue[k - 1], byClue[k])) {
        layout.clueTexts.emplace_back(byClue[k].text, byClue[k].length);
      }
      clueRank[byClue[k].record] = static_cast<uint32_t>(layout.clueTexts.size() - 1);
    }
  }

  bool publisherSeen[kPublisherCount] = {};
  layout.records.reserve(byEntry.size());
  size_t recordsInBlock = 0;
  for (size_t k = 0; k < byEntry.size(); ++k) {
    // Entry order visits the records at random; fetch ahead to overlap the misses.
    if (k + 16 < byEntry.size()) {
      __builtin_prefetch(&records[byEntry[k + 16].record]);
      __builtin_prefetch(&clueRank[byEntry[k + 16].record]);
    }
    const SortItem& item = byEntry[k];
    const DatabaseRecord& in = records[item.record];
    if (k == 0 || !sameText(byEntry[k - 1], item)) {
      if (layout.entryBlocks.empty() || recordsInBlock >= options.recordsPerBlock) {
        layout.entryBlocks.push_back({std::string(item.text, item.length), layout.records.size()});
        recordsInBlock = 0;
      }
      layout.entries.emplace_back(item.text, item.length);
    }

    StoredRecord out;
    out.entryIndex = static_cast<uint32_t>(layout.entries.size() - 1);
    out.useCount = in.useCount;
    out.difficultySum = in.difficultySum;
    out.year = in.year;
    out.themeMark = in.themeEntry ? 1 : 0;
    out.publisherIndex = in.publisherIndex;
    out.clueIndex = clueRank[item.record];
    layout.records.push_back(out);
    ++recordsInBlock;
    if (in.publisherIndex >= 0 && in.publisherIndex < kPublisherCount) {
      publisherSeen[in.publisherIndex] = true;
    }
  }
  buildAnswers(layout);
  for (int p = 0; p < kPublisherCount; ++p) {
    if (publisherSeen[p]) layout.publishers.push_back(static_cast<uint32_t>(p));
  }
  return layout;
}
