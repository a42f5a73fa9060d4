// Listing one very common entry: 5,000 clues, each used for 50 answers, with default settings.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>

#include "db/clue_database.h"
#include "db/database_writer.h"
#include "listing/list_entry.h"
#include "listing/ordering.h"
#include "listing/select.h"
#include "listing/text_sinks.h"
#include "tests/support/testutil.h"

namespace {

constexpr int kClues = 5000;
constexpr int kAnswersPerClue = 50;
constexpr int kEntries = 3000;

// Entry words of three to six letters in byte order; the listed entry is one of the words of
// three letters, so that many answers share its length.
struct CommonEntry {
  ClueDatabase db;
  std::string word;

  CommonEntry() {
    // The fixed seed gives the same data on every run, so timings stay comparable.
    std::mt19937 random(12345);
    DatabaseLayout layout;
    for (int i = 0; i < kEntries; ++i) {
      std::string w;
      const int length = 3 + i % 4;
      // The letters come from the base-7 digits of i, lowest first, each shifted by its position:
      // i = 4 has length 3 and gives "EBC".
      for (int j = 0, v = i; j < length; ++j, v /= 7) w += static_cast<char>('A' + (v + j) % 26);
      layout.entries.push_back(w);
    }
    std::sort(layout.entries.begin(), layout.entries.end());
    // Different i can give the same word: 0 and 2548 both give "ABC". Sorting comes first because
    // unique drops only neighbours, and both must precede the index lookups below, which refer to
    // the final list.
    layout.entries.erase(std::unique(layout.entries.begin(), layout.entries.end()),
                         layout.entries.end());
    uint32_t entry = 0;
    while (layout.entries[entry].size() != 3) ++entry;
    word = layout.entries[entry];
    for (int c = 0; c < kClues; ++c) {
      layout.clueTexts.push_back("Clue number " + std::to_string(100000 + c) +
                                 (c % 5 == 0 ? "?" : ""));
      // An answer is an entry index shifted left by one, with a flag in the low bit: index 5 is
      // 10, or 11 when flagged. The listed entry comes first and unflagged in every clue; the
      // other 49 are drawn at random and may repeat.
      std::vector<int32_t> answers{static_cast<int32_t>(entry << 1)};
      while (answers.size() < kAnswersPerClue) {
        const auto other = static_cast<int32_t>(random() % layout.entries.size());
        answers.push_back((other << 1) | (random() % 10 == 0 ? 1 : 0));
      }
      layout.clueAnswers.push_back(answers);
      StoredRecord r;
      r.entryIndex = entry;
      r.useCount = static_cast<uint16_t>(1 + random() % 20);
      // The sum is a multiple of useCount, so the average is a whole number from 1 to 6; about a
      // quarter of the records get 0 instead.
      r.difficultySum =
          static_cast<uint16_t>(random() % 4 == 0 ? 0 : r.useCount * (1 + random() % 6));
      r.year = static_cast<int16_t>(random() % 8 == 0 ? 0 : 1990 + random() % 30);
      r.themeMark = random() % 20 == 0;
      r.publisherIndex = static_cast<int8_t>(random() % 17);
      r.clueIndex = static_cast<uint32_t>(c);
      layout.records.push_back(r);
    }
    layout.entryBlocks = {{word, 0}};
    // The 17 publishers cover the indexes 0 to 16 drawn for the records.
    for (uint32_t p = 0; p < 17; ++p) layout.publishers.push_back(p);
    testutil::loadFromMemory(db, encodeDatabase(layout));
  }
};

// Built on the first call and then shared; the benchmarks call it before their timed loops, so the
// construction is not measured.
CommonEntry& common() {
  static CommonEntry entry;
  return entry;
}

void BM_ListCommonEntry(benchmark::State& state) {
  CommonEntry& entry = common();
  const UserSettings settings = defaultSettings();
  RecordingSink sink;
  ListingContext context{entry.db, settings, sink};
  context.plan.readAhead = true;  // as a search lists one entry
  size_t runs = 0;
  for (auto _ : state) {
    sink.clear();
    benchmark::DoNotOptimize(listEntryClues(context, entry.word));
    runs = sink.runs().size();
  }
  state.counters["runs"] = static_cast<double>(runs);
}
BENCHMARK(BM_ListCommonEntry)->Unit(benchmark::kMillisecond);

// The ordering alone, against sorting with compareClues (trickiness walked at every comparison
// that reaches its key).
void BM_OrderClues(benchmark::State& state) {
  CommonEntry& entry = common();
  const UserSettings settings = defaultSettings();
  const ClueFilter filter(settings, {});
  const std::vector<KeptClue> working =
      selectClues(entry.db, entry.db.cluesOfEntry(entry.word).list(), filter);
  for (auto _ : state) {
    std::vector<KeptClue> clues = working;
    if (state.range(0) == 0) {
      orderClues(entry.db, settings, clues);
    } else {
      std::sort(clues.begin(), clues.end(), [&](const KeptClue& a, const KeptClue& b) {
        return compareClues(entry.db, settings, a, b);
      });
    }
    benchmark::DoNotOptimize(clues.data());
  }
  state.SetLabel(state.range(0) == 0 ? "keys once per clue" : "compareClues");
}
BENCHMARK(BM_OrderClues)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
