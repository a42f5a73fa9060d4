// Start-up load of generated databases, the first read of one entry block and of one clue block,
// and the writer's layout of a builder-sized record list.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "db/clue_database.h"
#include "db/database_files.h"
#include "db/database_writer.h"
#include "tests/support/testutil.h"

namespace {

uint64_t mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// A clue text of four lower-case words, the same for the same pool number.
std::string clueText(uint64_t poolNumber) {
  std::string text;
  uint64_t bits = mix(poolNumber);
  for (int w = 0; w < 4; ++w) {
    if (w > 0) text += ' ';
    for (uint64_t n = 2 + bits % 7; n > 0; --n) {
      bits = mix(bits);
      text += static_cast<char>('a' + bits % 26);
    }
  }
  return text;
}

// Three records per entry over 3-14 letter words; clue texts drawn from a pool twice the size
// of the entry list, so that texts are shared as in real data.
std::vector<DatabaseRecord> generateRecords(size_t entries) {
  std::mt19937 rng(static_cast<unsigned>(entries));
  std::vector<DatabaseRecord> records;
  records.reserve(entries * 3);
  for (size_t e = 0; e < entries; ++e) {
    std::string word;
    for (size_t n = 3 + rng() % 12; n > 0; --n) word += static_cast<char>('A' + rng() % 26);
    for (int c = 0; c < 3; ++c) {
      DatabaseRecord r;
      r.entry = word;
      r.clue = clueText(rng() % (2 * entries));
      r.useCount = static_cast<uint16_t>(1 + rng() % 5);
      r.difficultySum = static_cast<uint16_t>(r.useCount * (1 + rng() % 6));
      r.year = static_cast<int16_t>(1990 + rng() % 35);
      r.publisherIndex = static_cast<int8_t>(rng() % 18);
      records.push_back(std::move(r));
    }
  }
  return records;
}

struct Generated {
  testutil::TempDir dir;
  std::string middleWord;  // an entry halfway through the sorted list
  uint32_t middleClue = 0;
};

// Each database is written once per run and shared by the benchmarks of its size.
const Generated& generated(size_t entries) {
  static std::map<size_t, std::unique_ptr<Generated>> cache;
  auto& slot = cache[entries];
  if (!slot) {
    slot = std::make_unique<Generated>();
    const DatabaseLayout layout = layoutDatabase(generateRecords(entries));
    writeDatabaseFiles(slot->dir.path(), encodeDatabase(layout));
    slot->middleWord = layout.entries[layout.entries.size() / 2];
    slot->middleClue = static_cast<uint32_t>(layout.clueTexts.size() / 2);
  }
  return *slot;
}

void BM_LoadDatabase(benchmark::State& state) {
  const Generated& g = generated(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    auto db = std::make_unique<ClueDatabase>();
    loadDatabase(*db, g.dir.path());
    benchmark::DoNotOptimize(db->keyCount());
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadDatabase)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Start-up followed by one literal lookup with its clue texts: what a one-word query costs.
void BM_LoadAndLookUpOneWord(benchmark::State& state) {
  const Generated& g = generated(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    auto db = std::make_unique<ClueDatabase>();
    loadDatabase(*db, g.dir.path());
    size_t bytes = 0;
    for (const ClueEntry& c : db->cluesOfEntry(g.middleWord).list()) {
      bytes += db->clueText(c.clueIndex()).size();
    }
    benchmark::DoNotOptimize(bytes);
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadAndLookUpOneWord)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_ReadEntryBlock(benchmark::State& state) {
  const Generated& g = generated(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto db = std::make_unique<ClueDatabase>();
    loadDatabase(*db, g.dir.path());
    state.ResumeTiming();
    benchmark::DoNotOptimize(db->cluesOfEntry(g.middleWord).list().size());
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
}
// Each iteration loads afresh (untimed), so the iteration count is kept small.
BENCHMARK(BM_ReadEntryBlock)->Arg(1000000)->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_ReadClueBlock(benchmark::State& state) {
  const Generated& g = generated(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto db = std::make_unique<ClueDatabase>();
    loadDatabase(*db, g.dir.path());
    state.ResumeTiming();
    benchmark::DoNotOptimize(db->clueText(g.middleClue).size());
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReadClueBlock)->Arg(1000000)->Unit(benchmark::kMicrosecond)->Iterations(300);

// Layout and encoding of a builder's record list (records per entry as above).
void BM_LayoutAndEncode(benchmark::State& state) {
  const std::vector<DatabaseRecord> records =
      generateRecords(static_cast<size_t>(state.range(0)) / 3);
  for (auto _ : state) {
    const EncodedDatabase files = encodeDatabase(layoutDatabase(records));
    benchmark::DoNotOptimize(files.cluedata.size());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * records.size()));
}
BENCHMARK(BM_LayoutAndEncode)->Arg(3000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
