#include "tools/builder/records/record_layout.h"

#include <algorithm>
#include <array>

#include "db/publishers.h"
#include "tools/builder/parallel.h"
#include "tools/builder/records/tally_pieces.h"
#include "tools/builder/records/use_fold.h"

namespace {

// The key of a ranked tally: its record in the high 53 bits (entry rank, clue rank, publisher,
// theme mark), so that sorting by key puts the records in file order.
constexpr unsigned kEntryShift = 41, kClueShift = 17, kPublisherShift = 12, kThemeShift = 11;
constexpr unsigned kRecordShift = kThemeShift;  // key >> 11 names the record
constexpr unsigned kPairShift = kClueShift;     // key >> 17 names the (entry, clue) pair

// Gives a tally read with ids its record's key.
void rankTally(UseTally& t, const StringTable& entries, const StringTable& clues) {
  t.key = (uint64_t{entries.rankOf(static_cast<uint32_t>(t.key >> 32))} << kEntryShift) |
          (uint64_t{clues.rankOf(static_cast<uint32_t>(t.key))} << kClueShift) |
          (uint64_t{tally::publisher(t.counts)} << kPublisherShift) |
          (uint64_t{tally::theme(t.counts)} << kThemeShift);
}

// How many records and (entry, clue) pairs the sorted tallies [begin, end) make.
struct RecordCounts {
  size_t records = 0, pairs = 0;
};

RecordCounts countRecords(const UseTally* begin, const UseTally* end) {
  RecordCounts counts;
  for (const UseTally* k = begin; k < end; ++k) {
    const bool first = k == begin;
    counts.records += first || (k->key >> kRecordShift) != (k[-1].key >> kRecordShift);
    counts.pairs += first || (k->key >> kPairShift) != (k[-1].key >> kPairShift);
  }
  return counts;
}

// Writes the records and answer items of sorted tallies [begin, end), which start and end at
// entries' boundaries, to `records` and `answers` (clue rank << kAnswerShift | answer item).
void makeRecords(const UseTally* begin, const UseTally* end, StoredRecord* records,
                 uint64_t* answers, bool* publisherSeen) {
  for (const UseTally* k = begin; k < end;) {
    const uint64_t pair = k->key >> kPairShift;
    bool thesaurusOnly = true;
    while (k < end && (k->key >> kPairShift) == pair) {
      const uint64_t record = k->key >> kRecordShift;
      uint64_t uses = 0, known = 0, sum = 0;
      uint32_t yearCode = 0;
      for (; k < end && (k->key >> kRecordShift) == record; ++k) {
        uses += tally::uses(k->counts);
        known += tally::known(k->counts);
        sum += tally::sum(k->counts);
        yearCode = std::max(yearCode, tally::yearCode(k->counts));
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

uint64_t difficultySumOf(uint64_t uses, uint64_t known, uint64_t knownSum) {
  if (known == 0) return 0;
  if (known == uses) return knownSum;
  // (2 knownSum uses + known) div (2 known); the product needs more than 64 bits.
  using Wide = unsigned __int128;
  const Wide twice = Wide{2} * known;
  return static_cast<uint64_t>((Wide{2} * knownSum * uses + known) / twice);
}

size_t firstAnswerOf(const std::vector<uint64_t>& answers, size_t clue) {
  // The items' clues are compared, not items with `clue` shifted in: kMaxClueTexts shifted
  // would need 65 bits.
  return static_cast<size_t>(
      std::partition_point(answers.begin(), answers.end(),
                           [clue](uint64_t a) { return (a >> kAnswerShift) < clue; }) -
      answers.begin());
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

// Where each of `threads` slices of the sorted keys begins (and the last ends): near equal
// shares, each cut moved on to an entry boundary.
std::vector<size_t> entryCuts(const std::vector<UseTally>& keys, unsigned threads) {
  std::vector<size_t> cut(threads + 1, keys.size());
  cut[0] = 0;
  for (unsigned t = 1; t < threads; ++t) {
    size_t at = std::max(cut[t - 1], keys.size() * t / threads);
    while (at > cut[t - 1] && at < keys.size() &&
           (keys[at].key >> kEntryShift) == (keys[at - 1].key >> kEntryShift)) {
      ++at;
    }
    cut[t] = at;
  }
  return cut;
}

// The records of the sorted tallies of a piece of entries (all tallies of those entries) into
// `records` and their answer items (see makeRecords) into `answers`, both empty before, one
// thread a slice cut at an entry boundary.
void pieceRecords(const std::vector<UseTally>& tallies, unsigned threads,
                  std::vector<StoredRecord>& records, std::vector<uint64_t>& answers,
                  bool* publisherSeen) {
  const std::vector<size_t> cut = entryCuts(tallies, threads);
  std::vector<RecordCounts> counts(threads);
  runOnThreads(threads, [&](unsigned t) {
    counts[t] = countRecords(tallies.data() + cut[t], tallies.data() + cut[t + 1]);
  });
  std::vector<RecordCounts> starts(threads + 1);
  for (unsigned t = 0; t < threads; ++t) {
    starts[t + 1].records = starts[t].records + counts[t].records;
    starts[t + 1].pairs = starts[t].pairs + counts[t].pairs;
  }
  records.resize(starts[threads].records);
  answers.resize(starts[threads].pairs);
  std::vector<std::array<bool, kPublisherCount>> seen(threads);
  runOnThreads(threads, [&](unsigned t) {
    seen[t].fill(false);
    makeRecords(tallies.data() + cut[t], tallies.data() + cut[t + 1],
                records.data() + starts[t].records, answers.data() + starts[t].pairs,
                seen[t].data());
  });
  for (const auto& s : seen) {
    for (int p = 0; p < kPublisherCount; ++p) publisherSeen[p] |= s[p];
  }
}

// Cuts the entry blocks as the records come, a piece at a time: a block starts at an entry's
// first record once the block before holds `recordsPerBlock` records or more.
class BlockCutter {
 public:
  BlockCutter(size_t recordsPerBlock, RecordLayout& layout)
      : recordsPerBlock_(recordsPerBlock), layout_(layout) {}

  void add(const std::vector<StoredRecord>& records) {
    for (const StoredRecord& r : records) {
      const size_t at = seen_++;
      if (at > 0 && r.entryIndex == lastEntry_) {
        ++inBlock_;
        continue;
      }
      lastEntry_ = r.entryIndex;
      if (layout_.blockStarts.empty() || inBlock_ >= recordsPerBlock_) {
        layout_.blockStarts.push_back(at);
        layout_.blockEntries.push_back(r.entryIndex);
        inBlock_ = 0;
      }
      ++inBlock_;
    }
  }

 private:
  size_t recordsPerBlock_;
  RecordLayout& layout_;
  size_t seen_ = 0, inBlock_ = 0;
  uint32_t lastEntry_ = 0;
};

// The tallies of every part, ranked and sorted in one list; the parts are emptied. The parts
// are spread into buckets by the keys' top 16 bits, each part freed once spread, and the
// buckets sorted on all threads.
std::vector<UseTally> rankedTallies(UseFolder& folder, const StringTable& entries,
                                    unsigned threads) {
  constexpr size_t kBuckets = 65536;
  const unsigned parts = folder.partCount();
  std::vector<std::vector<UseTally>> tallies(parts);
  for (unsigned p = 0; p < parts; ++p) tallies[p] = folder.takeTallies(p);
  const StringTable& clues = folder.clues();
  std::vector<std::vector<size_t>> pos(parts, std::vector<size_t>(kBuckets, 0));
  runOnThreads(parts, [&](unsigned p) {
    for (UseTally& t : tallies[p]) {
      rankTally(t, entries, clues);
      ++pos[p][t.key >> 48];
    }
  });
  const std::vector<size_t> bucketStart = bucketWritePositions(pos);
  std::vector<UseTally> sorted(bucketStart.back());
  runOnThreads(parts, [&](unsigned p) {
    auto& next = pos[p];
    for (const UseTally& t : tallies[p]) sorted[next[t.key >> 48]++] = t;
    std::vector<UseTally>().swap(tallies[p]);
    std::vector<size_t>().swap(next);
  });
  sortEachBucket(
      sorted.data(), bucketStart,
      [](UseTally* begin, UseTally* end) {
        std::sort(begin, end, [](const UseTally& x, const UseTally& y) { return x.key < y.key; });
      },
      threads);
  return sorted;
}

}  // namespace

bool layoutTallies(UseFolder& folder, const StringTable& entries, unsigned threads,
                   const LayoutOptions& options, RecordLayout& layout, std::string& error) {
  if (threads == 0) threads = 1;
  bool publisherSeen[kPublisherCount] = {};
  BlockCutter blocks(options.recordsPerBlock, layout);
  const auto layOut = [&](const std::vector<UseTally>& tallies) {
    std::vector<StoredRecord> records;
    std::vector<uint64_t> answers;
    pieceRecords(tallies, threads, records, answers, publisherSeen);
    blocks.add(records);
    return layout.records.append(records, error) && layout.answers.append(answers, threads, error);
  };
  if (folder.spilled()) {
    // Half the free bytes for a piece of tallies as it is sorted (twice its size) and laid out
    // (its records, at most its size); half for the answers held as they are sorted (twice
    // theirs).
    const uint64_t free = folder.freeBytes(), least = folder.options().minPartBytes;
    layout.records.writeOut(folder.options().scratch);
    layout.answers.writeOutBeyond(std::max(least, free / 4), folder.options().scratch);
    const bool read = readRunPieces(
        folder, entries, threads, std::max(least, free / 6),
        [&](UseTally& t) { rankTally(t, entries, folder.clues()); }, layOut, error);
    if (!read) return false;
  } else if (!layOut(rankedTallies(folder, entries, threads))) {
    return false;
  }
  for (int p = 0; p < kPublisherCount; ++p) {
    if (publisherSeen[p]) layout.publishers.push_back(static_cast<uint32_t>(p));
  }
  // Answer lists: the items sorted by clue, each clue's run in entry order.
  return layout.answers.finish(threads, error);
}

bool databaseLayoutOf(const RecordLayout& layout, const StringTable& entries,
                      const StringTable& clues, DatabaseLayout& db, std::string& error) {
  db = DatabaseLayout();
  for (size_t r = 0; r < entries.size(); ++r) {
    db.entries.emplace_back(entries.textOfRank(static_cast<uint32_t>(r)));
  }
  db.clueTexts.resize(clues.size());
  db.clueAnswers.resize(clues.size());
  for (size_t c = 0; c < clues.size(); ++c) {
    db.clueTexts[c] = std::string(clues.textOfRank(static_cast<uint32_t>(c)));
  }
  std::vector<uint64_t> buffer;
  const uint64_t* items;
  size_t count;
  if (!layout.answers.itemsOf(0, clues.size(), buffer, items, count, error)) return false;
  for (size_t k = 0; k < count; ++k) {
    db.clueAnswers[items[k] >> kAnswerShift].push_back(
        static_cast<int32_t>(items[k] & kAnswerItemMask));
  }
  if (!layout.records.all(db.records, error)) return false;
  for (size_t b = 0; b < layout.blockStarts.size(); ++b) {
    db.entryBlocks.push_back({db.entries[layout.blockEntries[b]], layout.blockStarts[b]});
  }
  db.publishers = layout.publishers;
  return true;
}
