#include "tools/build/record_layout.h"

#include <cmath>

#include "db/publishers.h"
#include "tools/build/parallel.h"

namespace {

// A use as one sortable number: the record it belongs to in the high 53 bits (entry rank,
// clue rank, publisher, theme mark), its year and difficulty below.
constexpr unsigned kEntryShift = 41, kClueShift = 17, kPublisherShift = 12, kThemeShift = 11,
                   kYearShift = 3;
constexpr uint64_t kRecordShift = kThemeShift;  // key >> 11 names the record
constexpr uint64_t kPairShift = kClueShift;     // key >> 17 names the (entry, clue) pair

uint64_t useKey(const UseRef& u, uint32_t entryRank, uint32_t clueRank) {
  return (uint64_t{entryRank} << kEntryShift) | (uint64_t{clueRank} << kClueShift) |
         (uint64_t{u.publisher} << kPublisherShift) | (uint64_t{u.theme} << kThemeShift) |
         (uint64_t{u.yearCode} << kYearShift) | u.difficulty;
}

}  // namespace

void storedCounts(uint64_t uses, uint64_t sum, uint16_t& useCount, uint16_t& difficultySum) {
  const uint64_t larger = std::max(uses, sum);
  if (larger <= kMaxStoredCount) {
    useCount = static_cast<uint16_t>(uses);
    difficultySum = static_cast<uint16_t>(sum);
    return;
  }
  const double scale = static_cast<double>(kMaxStoredCount) / static_cast<double>(larger);
  useCount = static_cast<uint16_t>(std::max<long>(1, std::lround(uses * scale)));
  difficultySum = static_cast<uint16_t>(std::lround(sum * scale));
}

DatabaseLayout layoutUses(const std::vector<std::vector<UseRef>>& chunks,
                          const StringTable& entries, const StringTable& clues, unsigned threads,
                          const LayoutOptions& options) {
  std::vector<size_t> chunkStart(chunks.size() + 1, 0);
  for (size_t c = 0; c < chunks.size(); ++c) chunkStart[c + 1] = chunkStart[c] + chunks[c].size();
  std::vector<uint64_t> keys(chunkStart.back());
  std::atomic<size_t> nextChunk{0};
  runOnThreads(threads, [&](unsigned) {
    for (size_t c; (c = nextChunk.fetch_add(1)) < chunks.size();) {
      uint64_t* out = keys.data() + chunkStart[c];
      for (const UseRef& u : chunks[c]) {
        *out++ = useKey(u, entries.rankOf(u.entry), clues.rankOf(u.clue));
      }
    }
  });
  parallelSort(
      keys, [](uint64_t k) { return static_cast<uint32_t>(k >> 48); },
      [](uint64_t a, uint64_t b) { return a < b; }, threads);

  DatabaseLayout layout;
  layout.entries.resize(entries.size());
  layout.clueTexts.resize(clues.size());
  forSlices(entries.size(), threads, [&](size_t begin, size_t end) {
    for (size_t r = begin; r < end; ++r) layout.entries[r] = entries.textOfRank(r);
  });
  forSlices(clues.size(), threads, [&](size_t begin, size_t end) {
    for (size_t r = begin; r < end; ++r) layout.clueTexts[r] = clues.textOfRank(r);
  });

  // Answer items by (entry, clue) pair, in entry order; grouped by clue further down.
  std::vector<uint64_t> pairs;  // clue rank << 32 | answer item
  bool publisherSeen[kPublisherCount] = {};
  size_t recordsInBlock = 0;
  uint32_t lastEntry = UINT32_MAX;
  for (size_t i = 0; i < keys.size();) {
    const uint64_t pair = keys[i] >> kPairShift;
    bool thesaurusOnly = true;
    while (i < keys.size() && (keys[i] >> kPairShift) == pair) {
      const uint64_t record = keys[i] >> kRecordShift;
      uint64_t uses = 0, sum = 0;
      bool allKnown = true;
      uint32_t yearCode = 0;
      for (; i < keys.size() && (keys[i] >> kRecordShift) == record; ++i) {
        const uint32_t difficulty = keys[i] & 7;
        ++uses;
        sum += difficulty;
        allKnown = allKnown && difficulty != 0;
        yearCode = std::max(yearCode, static_cast<uint32_t>((keys[i] >> kYearShift) & 0xFF));
      }
      StoredRecord r;
      r.entryIndex = static_cast<uint32_t>(record >> (kEntryShift - kRecordShift));
      r.clueIndex = static_cast<uint32_t>((record >> (kClueShift - kRecordShift)) & 0xFFFFFF);
      r.publisherIndex = static_cast<int8_t>((record >> (kPublisherShift - kRecordShift)) & 31);
      r.themeMark = static_cast<uint8_t>(record & 1);
      r.year = static_cast<int16_t>(yearCode == 0 ? 0 : yearCode + 1899);
      storedCounts(uses, allKnown ? sum : 0, r.useCount, r.difficultySum);
      if (r.entryIndex != lastEntry) {
        if (layout.entryBlocks.empty() || recordsInBlock >= options.recordsPerBlock) {
          layout.entryBlocks.push_back({layout.entries[r.entryIndex], layout.records.size()});
          recordsInBlock = 0;
        }
        lastEntry = r.entryIndex;
      }
      layout.records.push_back(r);
      ++recordsInBlock;
      publisherSeen[r.publisherIndex] = true;
      thesaurusOnly = thesaurusOnly && r.publisherIndex == kThesaurusIndex;
    }
    const auto entry = static_cast<uint32_t>(pair >> (kEntryShift - kPairShift));
    const auto clue = static_cast<uint32_t>(pair & 0xFFFFFF);
    pairs.push_back((uint64_t{clue} << 32) | ((entry << 1) | (thesaurusOnly ? 1u : 0u)));
  }
  std::vector<uint64_t>().swap(keys);
  for (int p = 0; p < kPublisherCount; ++p) {
    if (publisherSeen[p]) layout.publishers.push_back(static_cast<uint32_t>(p));
  }

  // Counting sort by clue keeps each list in entry order.
  std::vector<uint32_t> listStart(clues.size() + 1, 0);
  for (uint64_t p : pairs) ++listStart[(p >> 32) + 1];
  for (size_t c = 0; c < clues.size(); ++c) listStart[c + 1] += listStart[c];
  std::vector<int32_t> items(pairs.size());
  {
    std::vector<uint32_t> fill(listStart.begin(), listStart.end() - 1);
    for (uint64_t p : pairs) items[fill[p >> 32]++] = static_cast<int32_t>(p & 0xFFFFFFFF);
  }
  std::vector<uint64_t>().swap(pairs);
  layout.clueAnswers.resize(clues.size());
  forSlices(clues.size(), threads, [&](size_t begin, size_t end) {
    for (size_t c = begin; c < end; ++c) {
      layout.clueAnswers[c].assign(items.begin() + listStart[c], items.begin() + listStart[c + 1]);
    }
  });
  return layout;
}
