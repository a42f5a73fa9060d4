// Search driver over a database of one million entries: a literal word, a literal prefix with
// a wildcard, and a leading wildcard that walks the whole entry list; plus loading that
// database from its files, the start-up cost of the command-line tool; and clue filters over
// an entry with thousands of clues.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bench/counting_sink.h"
#include "db/database_files.h"
#include "listing/result_sink.h"
#include "search/search.h"
#include "tests/support/testutil.h"

namespace {

constexpr size_t kEntries = 1000000;

// One million distinct upper-case words of 3 to 12 letters, one to three clues each, from a
// fixed seed; MANED is among them.
const EncodedDatabase& millionEntries() {
  static const EncodedDatabase files = [] {
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> length(3, 12), letter('A', 'Z'), clues(1, 3);
    std::set<std::string> words{"MANED"};
    while (words.size() < kEntries) {
      std::string word(static_cast<size_t>(length(rng)), 'A');
      for (char& c : word) c = static_cast<char>(letter(rng));
      words.insert(std::move(word));
    }
    std::vector<DatabaseRecord> records;
    records.reserve(2 * kEntries);
    size_t n = 0;
    for (const std::string& word : words) {
      for (int k = clues(rng); k > 0; --k, ++n) {
        DatabaseRecord r;
        r.entry = word;
        r.clue = "Clue number " + std::to_string(n % 50000);
        r.useCount = static_cast<uint16_t>(1 + n % 7);
        r.difficultySum = static_cast<uint16_t>(r.useCount * (1 + n % 6));
        r.year = static_cast<int16_t>(1990 + n % 30);
        r.publisherIndex = static_cast<int8_t>(n % 16);
        records.push_back(std::move(r));
      }
    }
    return encodeDatabase(layoutDatabase(records));
  }();
  return files;
}

Session& loadedSession() {
  static Session session;
  static const bool loaded = [] {
    testutil::loadFromMemory(session.db, millionEntries());
    session.saveEnabled = false;
    return true;
  }();
  (void)loaded;
  return session;
}

void runSearch(benchmark::State& state, Session& session, const char* query) {
  CountingSink sink;
  session.sink = &sink;
  for (auto _ : state) {
    sink.clear();
    runQuery(session, query);
    benchmark::DoNotOptimize(sink.bytes);
  }
  state.counters["bytes"] = static_cast<double>(sink.bytes);
  session.sink = nullptr;
}

void BM_LiteralSearch(benchmark::State& state) {
  runSearch(state, loadedSession(), "maned");
}
void BM_PrefixWildcardSearch(benchmark::State& state) {
  runSearch(state, loadedSession(), "MA?ED");
}
void BM_LeadingWildcardSearch(benchmark::State& state) {
  runSearch(state, loadedSession(), "?ANED");
}
void BM_LeadingStarSearch(benchmark::State& state) {
  runSearch(state, loadedSession(), "*QZJ");
}

// A database with one very common entry, ERA, of 5000 clues (random lower-case texts of 4 to 8
// words) among 2000 entries of a few clues each.
Session& commonEntrySession() {
  static Session session;
  static const bool loaded = [] {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> letter('a', 'z'), wordLength(2, 9), words(4, 8);
    const auto text = [&] {
      std::string t;
      for (int w = words(rng); w > 0; --w) {
        if (!t.empty()) t += ' ';
        for (int n = wordLength(rng); n > 0; --n) t += static_cast<char>(letter(rng));
      }
      return t;
    };
    std::vector<DatabaseRecord> records;
    for (int k = 0; k < 5000; ++k) {
      DatabaseRecord r;
      r.entry = "ERA";
      r.clue = text();
      r.useCount = static_cast<uint16_t>(1 + k % 5);
      r.difficultySum = static_cast<uint16_t>(r.useCount * (1 + k % 6));
      r.year = static_cast<int16_t>(1990 + k % 30);
      r.publisherIndex = static_cast<int8_t>(k % 16);
      records.push_back(std::move(r));
    }
    for (int e = 0; e < 2000; ++e) {
      DatabaseRecord r;
      r.entry = "W" + std::to_string(100000 + e);
      r.clue = text();
      records.push_back(std::move(r));
    }
    testutil::loadFromMemory(session.db, encodeDatabase(layoutDatabase(records)));
    session.saveEnabled = false;
    return true;
  }();
  (void)loaded;
  return session;
}

// Clue filters over ERA's 5000 clue texts, after the first run has read their blocks: the
// filter's matching and the listing of what passes.
void BM_CommonEntryFilter(benchmark::State& state) {
  runSearch(state, commonEntrySession(), "ERA : river");
}
void BM_CommonEntryManyStarFilter(benchmark::State& state) {
  runSearch(state, commonEntrySession(), "ERA : *a*a*a*a*a*a*b");
}

// Reading the index and the entry list from files, as the window does at start-up (0: the
// entry list copied) and the command-line tool before its one query (1: lent by a mapping and
// taken from the key index, which the files written here include).
void BM_LoadFromFiles(benchmark::State& state) {
  testutil::TempDir dir;
  if (!writeDatabaseFiles(dir.path(), millionEntries())) {
    state.SkipWithError("cannot write the database files");
    return;
  }
  for (auto _ : state) {
    ClueDatabase db;
    const EntryListMemory memory =
        state.range(0) == 1 ? EntryListMemory::Mapped : EntryListMemory::Copied;
    const LoadStatus status = loadDatabase(db, dir.path(), memory);
    if (!status.ok()) state.SkipWithError(loadFailureLine(status, "bench").c_str());
    benchmark::DoNotOptimize(db.keyCount());
  }
}

BENCHMARK(BM_LiteralSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrefixWildcardSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LeadingWildcardSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeadingStarSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromFiles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommonEntryFilter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CommonEntryManyStarFilter)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
