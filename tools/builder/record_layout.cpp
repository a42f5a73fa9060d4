#include "tools/builder/record_layout.h"

#include <algorithm>
#include <array>

#include "db/publishers.h"
#include "tools/builder/parallel.h"
#include "tools/builder/text_sort.h"

namespace {

// A use as one sortable number: the record it belongs to in the high 53 bits (entry rank,
// clue rank, publisher, theme mark), its year and difficulty below.
constexpr unsigned kEntryShift = 41, kClueShift = 17, kPublisherShift = 12, kThemeShift = 11,
                   kYearShift = 3;
constexpr unsigned kRecordShift = kThemeShift;  // key >> 11 names the record
constexpr unsigned kPairShift = kClueShift;     // key >> 17 names the (entry, clue) pair
// An answer item (entry index << 1 | mark, below 2^24) under its clue rank, the rank in the top
// bits so that sorting spreads over many buckets.
constexpr unsigned kAnswerShift = 40;

uint64_t useKey(const UseRef& u, uint32_t entryRank, uint32_t clueRank) {
  return (uint64_t{entryRank} << kEntryShift) | (uint64_t{clueRank} << kClueShift) |
         (uint64_t{u.publisher} << kPublisherShift) | (uint64_t{u.theme} << kThemeShift) |
         (uint64_t{u.yearCode} << kYearShift) | u.difficulty;
}

// How many records and (entry, clue) pairs the sorted keys [begin, end) make.
struct RecordCounts {
  size_t records = 0, pairs = 0;
};

RecordCounts countRecords(const uint64_t* begin, const uint64_t* end) {
  RecordCounts counts;
  for (const uint64_t* k = begin; k < end; ++k) {
    const bool first = k == begin;
    counts.records += first || (*k >> kRecordShift) != (k[-1] >> kRecordShift);
    counts.pairs += first || (*k >> kPairShift) != (k[-1] >> kPairShift);
  }
  return counts;
}

// Writes the records and answer items of sorted keys [begin, end), which start and end at
// entries' boundaries, to `records` and `answers` (clue rank << kAnswerShift | answer item).
void makeRecords(const uint64_t* begin, const uint64_t* end, StoredRecord* records,
                 uint64_t* answers, bool* publisherSeen) {
  for (const uint64_t* k = begin; k < end;) {
    const uint64_t pair = *k >> kPairShift;
    bool thesaurusOnly = true;
    while (k < end && (*k >> kPairShift) == pair) {
      const uint64_t record = *k >> kRecordShift;
      uint64_t uses = 0, known = 0, sum = 0;
      uint32_t yearCode = 0;
      for (; k < end && (*k >> kRecordShift) == record; ++k) {
        const auto difficulty = static_cast<uint32_t>(*k & 7);
        ++uses;
        sum += difficulty;
        known += difficulty != 0;
        yearCode = std::max(yearCode, static_cast<uint32_t>((*k >> kYearShift) & 0xFF));
      }
      StoredRecord& r = *records++;
      r.entryIndex = static_cast<uint32_t>(record >> (kEntryShift - kRecordShift));
      r.clueIndex = static_cast<uint32_t>((record >> (kClueShift - kRecordShift)) & 0xFFFFFF);
      r.publisherIndex = static_cast<int8_t>((record >> (kPublisherShift - kRecordShift)) & 31);
      r.themeMark = static_cast<uint8_t>(record & 1);
      r.year = static_cast<int16_t>(yearCode == 0 ? 0 : yearCode + 1899);
      storedCounts(uses, difficultySumOf(uses, known, sum), r.useCount, r.difficultySum);
      publisherSeen[r.publisherIndex] = true;
      thesaurusOnly = thesaurusOnly && r.publisherIndex == kThesaurusIndex;
    }
    const auto entry = static_cast<uint32_t>(pair >> (kEntryShift - kPairShift));
    const auto clue = static_cast<uint32_t>(pair & 0xFFFFFF);
    *answers++ = (uint64_t{clue} << kAnswerShift) | ((entry << 1) | (thesaurusOnly ? 1u : 0u));
  }
}

}  // namespace

ClueRanking rankClues(std::vector<UseBatch>& batches, unsigned threads) {
  std::vector<size_t> batchStart(batches.size() + 1, 0);
  for (size_t b = 0; b < batches.size(); ++b) {
    batchStart[b + 1] = batchStart[b] + batches[b].clues.size();
  }
  const size_t n = batchStart.back();
  std::vector<TextItem> items(n);
  std::atomic<size_t> nextBatch{0};
  runOnThreads(threads, [&](unsigned) {
    for (size_t b; (b = nextBatch.fetch_add(1)) < batches.size();) {
      auto& clues = batches[b].clues;
      for (size_t i = 0; i < clues.size(); ++i) {
        items[batchStart[b] + i] = makeTextItem(clues[i], static_cast<uint32_t>(batchStart[b] + i));
      }
      std::vector<std::string_view>().swap(clues);
    }
  });
  sortTextItems(items, threads);

  // Ranks: how many distinct texts come before; counted per slice, then the slices' totals added.
  ClueRanking ranking;
  ranking.rankOfUse.resize(n);
  const unsigned slices = std::max(1u, threads);
  std::vector<size_t> distinctBefore(slices + 1, 0);
  runOnThreads(slices, [&](unsigned t) {
    size_t distinct = 0;
    for (size_t i = n * t / slices; i < n * (t + 1) / slices; ++i) distinct += items[i].repeat == 0;
    distinctBefore[t + 1] = distinct;
  });
  for (unsigned s = 0; s < slices; ++s) distinctBefore[s + 1] += distinctBefore[s];
  ranking.texts.resize(distinctBefore[slices]);
  runOnThreads(slices, [&](unsigned t) {
    size_t rank = distinctBefore[t];
    for (size_t i = n * t / slices; i < n * (t + 1) / slices; ++i) {
      if (items[i].repeat == 0) {
        ranking.texts[rank] = std::string_view(items[i].text, items[i].length);
        ++rank;
      }
      ranking.rankOfUse[items[i].index] = static_cast<uint32_t>(rank - 1);
    }
  });
  return ranking;
}

uint64_t difficultySumOf(uint64_t uses, uint64_t known, uint64_t knownSum) {
  if (known == 0) return 0;
  if (known == uses) return knownSum;
  // (2 knownSum uses + known) div (2 known); the product needs more than 64 bits.
  using Wide = unsigned __int128;
  const Wide twice = Wide{2} * known;
  return static_cast<uint64_t>((Wide{2} * knownSum * uses + known) / twice);
}

void storedCounts(uint64_t uses, uint64_t sum, uint16_t& useCount, uint16_t& difficultySum) {
  const uint64_t larger = std::max(uses, sum);
  if (larger <= kMaxStoredCount) {
    useCount = static_cast<uint16_t>(uses);
    difficultySum = static_cast<uint16_t>(sum);
    return;
  }
  // Both scaled by kMaxStoredCount / larger, rounded to the nearest.
  const auto scaled = [larger](uint64_t v) { return (v * kMaxStoredCount + larger / 2) / larger; };
  useCount = static_cast<uint16_t>(std::max<uint64_t>(1, scaled(uses)));
  difficultySum = static_cast<uint16_t>(scaled(sum));
}

namespace {

// The keys of every use of all batches (useKey with the entry's and the clue's rank), sorted.
std::vector<uint64_t> sortedUseKeys(const std::vector<UseBatch>& batches,
                                    const StringTable& entries, const ClueRanking& clues,
                                    unsigned threads) {
  std::vector<size_t> batchStart(batches.size() + 1, 0);
  for (size_t b = 0; b < batches.size(); ++b) {
    batchStart[b + 1] = batchStart[b] + batches[b].uses.size();
  }
  std::vector<uint64_t> keys(batchStart.back());
  std::atomic<size_t> nextBatch{0};
  runOnThreads(threads, [&](unsigned) {
    for (size_t b; (b = nextBatch.fetch_add(1)) < batches.size();) {
      const auto& uses = batches[b].uses;
      for (size_t i = 0; i < uses.size(); ++i) {
        const size_t use = batchStart[b] + i;
        keys[use] = useKey(uses[i], entries.rankOf(uses[i].entry), clues.rankOfUse[use]);
      }
    }
  });
  parallelSort(
      keys, [](uint64_t k) { return static_cast<uint32_t>(k >> 48); },
      [](uint64_t a, uint64_t b) { return a < b; }, threads);
  return keys;
}

// Where each of `threads` slices of the sorted keys begins (and the last ends): near equal
// shares, each cut moved on to an entry boundary.
std::vector<size_t> entryCuts(const std::vector<uint64_t>& keys, unsigned threads) {
  std::vector<size_t> cut(threads + 1, keys.size());
  cut[0] = 0;
  for (unsigned t = 1; t < threads; ++t) {
    size_t at = std::max(cut[t - 1], keys.size() * t / threads);
    while (at > cut[t - 1] && at < keys.size() &&
           (keys[at] >> kEntryShift) == (keys[at - 1] >> kEntryShift)) {
      ++at;
    }
    cut[t] = at;
  }
  return cut;
}

// Fills layout.records and layout.publishers (those with a record, in order) from the sorted
// keys, one thread a slice of `cut`; returns the answer items (see makeRecords), unsorted.
std::vector<uint64_t> layoutRecords(const std::vector<uint64_t>& keys,
                                    const std::vector<size_t>& cut, unsigned threads,
                                    DatabaseLayout& layout) {
  std::vector<RecordCounts> counts(threads);
  runOnThreads(threads, [&](unsigned t) {
    counts[t] = countRecords(keys.data() + cut[t], keys.data() + cut[t + 1]);
  });
  std::vector<RecordCounts> starts(threads + 1);
  for (unsigned t = 0; t < threads; ++t) {
    starts[t + 1].records = starts[t].records + counts[t].records;
    starts[t + 1].pairs = starts[t].pairs + counts[t].pairs;
  }
  layout.records.resize(starts[threads].records);
  std::vector<uint64_t> answers(starts[threads].pairs);
  std::vector<std::array<bool, kPublisherCount>> seen(threads);
  runOnThreads(threads, [&](unsigned t) {
    seen[t].fill(false);
    makeRecords(keys.data() + cut[t], keys.data() + cut[t + 1],
                layout.records.data() + starts[t].records, answers.data() + starts[t].pairs,
                seen[t].data());
  });
  bool publisherSeen[kPublisherCount] = {};
  for (const auto& s : seen) {
    for (int p = 0; p < kPublisherCount; ++p) publisherSeen[p] |= s[p];
  }
  for (int p = 0; p < kPublisherCount; ++p) {
    if (publisherSeen[p]) layout.publishers.push_back(static_cast<uint32_t>(p));
  }
  return answers;
}

// Fills layout.entries (by rank) and layout.entryBlocks: a block starts at an entry's first
// record once the block before holds options.recordsPerBlock records or more.
void layoutEntries(const StringTable& entries, const LayoutOptions& options,
                   DatabaseLayout& layout) {
  const size_t entryCount = entries.size();
  layout.entries.resize(entryCount);
  for (size_t r = 0; r < entryCount; ++r) layout.entries[r] = entries.textOfRank(r);
  size_t recordsInBlock = 0;
  for (size_t i = 0; i < layout.records.size(); ++i) {
    if (i > 0 && layout.records[i].entryIndex == layout.records[i - 1].entryIndex) {
      ++recordsInBlock;
      continue;
    }
    if (layout.entryBlocks.empty() || recordsInBlock >= options.recordsPerBlock) {
      layout.entryBlocks.push_back({layout.entries[layout.records[i].entryIndex], i});
      recordsInBlock = 0;
    }
    ++recordsInBlock;
  }
}

// Fills layout.clueTexts and layout.clueAnswers from the answer items (sorted here): each
// clue's run in entry order.
void layoutClueAnswers(std::vector<uint64_t>& answers, const ClueRanking& clues, unsigned threads,
                       DatabaseLayout& layout) {
  const size_t clueCount = clues.texts.size();
  parallelSort(
      answers, [](uint64_t a) { return static_cast<uint32_t>(a >> 48); },
      [](uint64_t a, uint64_t b) { return a < b; }, threads);
  layout.clueTexts.resize(clueCount);
  layout.clueAnswers.resize(clueCount);
  forSlices(clueCount, threads, [&](size_t begin, size_t end) {
    size_t at = std::lower_bound(answers.begin(), answers.end(), uint64_t{begin} << kAnswerShift) -
                answers.begin();
    for (size_t c = begin; c < end; ++c) {
      layout.clueTexts[c] = clues.texts[c];
      auto& list = layout.clueAnswers[c];
      const size_t first = at;
      while (at < answers.size() && (answers[at] >> kAnswerShift) == c) ++at;
      list.reserve(at - first);
      for (size_t i = first; i < at; ++i) {
        list.push_back(static_cast<int32_t>(answers[i] & ((uint64_t{1} << kAnswerShift) - 1)));
      }
    }
  });
}

}  // namespace

DatabaseLayout layoutUses(const std::vector<UseBatch>& batches, const StringTable& entries,
                          const ClueRanking& clues, unsigned threads,
                          const LayoutOptions& options) {
  if (threads == 0) threads = 1;
  std::vector<uint64_t> keys = sortedUseKeys(batches, entries, clues, threads);
  // Records on all threads, each over a slice of keys cut at an entry boundary.
  const std::vector<size_t> cut = entryCuts(keys, threads);
  DatabaseLayout layout;
  std::vector<uint64_t> answers = layoutRecords(keys, cut, threads, layout);
  std::vector<uint64_t>().swap(keys);
  layoutEntries(entries, options, layout);
  // Answer lists: the items sorted by clue, each clue's run in entry order.
  layoutClueAnswers(answers, clues, threads, layout);
  return layout;
}
