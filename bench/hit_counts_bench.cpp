// One hit-count lookup in a large "netdata" file on disk: the bisection's seeks and line reads,
// for phrases that are in the file and phrases that are not.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "db/hit_counts.h"
#include "tests/support/testutil.h"

namespace {

// A sorted file of `lines` entries "1 0 HITS PHRASE nnnnnnn", about 30 bytes a line.
const std::string& netdataOf(size_t lines) {
  static testutil::TempDir dir;
  static std::string path;
  static size_t made = 0;
  if (made != lines) {
    path = dir.file("netdata-" + std::to_string(lines));
    std::string text = "phrase hit counts\n";
    char line[64];
    for (size_t i = 0; i < lines; ++i) {
      std::snprintf(line, sizeof line, "%zu %zu %zu PHRASE %08zu\n", i % 2, i % 3, i * 17, i);
      text += line;
    }
    testutil::writeFile(path, text);
    made = lines;
  }
  return path;
}

void lookup(benchmark::State& state, bool present) {
  const size_t lines = static_cast<size_t>(state.range(0));
  const std::string& path = netdataOf(lines);
  char phrase[32];
  size_t i = 0;
  for (auto _ : state) {
    i = (i + 7919) % lines;
    std::snprintf(phrase, sizeof phrase, present ? "PHRASE %08zu" : "PHRASE %08zuX", i);
    LookupInfo info = lookupHits(path, phrase);
    benchmark::DoNotOptimize(info);
  }
}

void BM_LookupFound(benchmark::State& state) {
  lookup(state, true);
}
void BM_LookupMissing(benchmark::State& state) {
  lookup(state, false);
}

BENCHMARK(BM_LookupFound)->Arg(1000)->Arg(1000000);
BENCHMARK(BM_LookupMissing)->Arg(1000)->Arg(1000000);

}  // namespace

BENCHMARK_MAIN();
