// Queries of any length: a word pattern of N letters, of N "?*" pairs, and 20,000 clue filters
// (distinct, or one repeated). Reports the time and the peak heap of one query per byte of
// query text; both should stay flat as N grows.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "bench/counting_sink.h"
#include "listing/result_sink.h"
#include "search/search.h"
#include "tests/support/testutil.h"

// The heap is counted by replacing the global operator new and delete; GCC then takes the
// registration's new/delete pairs for mismatched ones.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

std::atomic<size_t> gHeap{0}, gPeak{0};

void counted(void* p) {
  if (!p) throw std::bad_alloc();
  const size_t now = gHeap += malloc_usable_size(p);
  size_t peak = gPeak.load();
  while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
  }
}

}  // namespace

void* operator new(size_t n) {
  void* p = std::malloc(n ? n : 1);
  counted(p);
  return p;
}
void operator delete(void* p) noexcept {
  if (p) gHeap -= malloc_usable_size(p);
  std::free(p);
}
void operator delete(void* p, size_t) noexcept {
  if (p) gHeap -= malloc_usable_size(p);
  std::free(p);
}

namespace {

Session& smallSession() {
  static Session session;
  static const bool loaded = [] {
    std::vector<DatabaseRecord> records;
    for (const char* word : {"LION", "MANE", "MANED", "AAAA"}) {
      DatabaseRecord r;
      r.entry = word;
      r.clue = std::string("Big cat ") + word;
      r.useCount = 1;
      records.push_back(r);
    }
    testutil::loadRecords(session.db, records);
    session.saveEnabled = false;
    return true;
  }();
  (void)loaded;
  return session;
}

void runLong(benchmark::State& state, const std::string& query) {
  Session& session = smallSession();
  CountingSink sink;
  session.sink = &sink;
  size_t peak = 0;
  for (auto _ : state) {
    sink.clear();
    session.currentQuery.clear();
    session.currentQuery.shrink_to_fit();
    const size_t before = gHeap.load();
    gPeak = before;
    runQuery(session, query);
    peak = std::max(peak, gPeak.load() - before);
    benchmark::DoNotOptimize(sink.bytes);
  }
  state.counters["heap_per_query_byte"] = static_cast<double>(peak) / query.size();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * query.size()));
}

void BM_LetterPattern(benchmark::State& state) {
  runLong(state, std::string(static_cast<size_t>(state.range(0)), 'A'));
}

void BM_StarPattern(benchmark::State& state) {
  std::string query;
  while (query.size() < static_cast<size_t>(state.range(0))) query += "?*";
  runLong(state, query);
}

void BM_DistinctFilters(benchmark::State& state) {
  std::string query = "lion:";
  for (int i = 0; i < state.range(0); ++i) query += "&x" + std::to_string(i);
  runLong(state, query);
}

void BM_RepeatedFilters(benchmark::State& state) {
  std::string query = "lion:";
  for (int i = 0; i < state.range(0); ++i) query += "&big";
  runLong(state, query);
}

}  // namespace

BENCHMARK(BM_LetterPattern)->Arg(1000)->Arg(100000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StarPattern)->Arg(1000)->Arg(100000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DistinctFilters)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepeatedFilters)->Arg(20000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
