// The wildcard matcher over many entry words and against a long clue text, uncompiled
// (matchPattern) and compiled once (CompiledPattern).
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "query/match.h"

namespace {

// A fixed word list: upper-case words of 3 to 15 letters, English-like letter weights.
const std::vector<std::string>& words() {
  // Built on the first call and then shared, so every benchmark over words sees the same 200000
  // entries.
  static const std::vector<std::string> list = [] {
    const std::string letters = "EEEEEAAAAIIIOOOTTTNNSSRRHLDCUMFPGWYBVKXJQZ";
    std::mt19937 rng(42);
    std::vector<std::string> out(200000);
    for (auto& w : out) {
      w.resize(std::uniform_int_distribution<size_t>(3, 15)(rng));
      // Repeats in the string act as weights: E fills 5 of its 42 places, so it is drawn about 12
      // % of the time.
      for (auto& c : w) c = letters[rng() % letters.size()];
    }
    return out;
  }();
  return list;
}

void overWords(benchmark::State& state, const char* pattern, bool compiled) {
  const auto& list = words();
  // Compiled before the timed loop, so the compiled figures measure matching alone.
  const CompiledPattern program(pattern);
  for (auto _ : state) {
    size_t hits = 0;
    for (const auto& w : list) hits += compiled ? program.matches(w) : matchPattern(w, pattern);
    benchmark::DoNotOptimize(hits);
  }
  // One iteration covers the whole list, so the reported rate is in words, not passes.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * list.size()));
}

void againstLongText(benchmark::State& state, const char* pattern, bool compiled) {
  const std::string text(255, 'a');
  const CompiledPattern program(pattern);
  for (auto _ : state) {
    bool hit = compiled ? program.matches(text) : matchPattern(text, pattern);
    benchmark::DoNotOptimize(hit);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

}  // namespace

BENCHMARK_CAPTURE(overWords, plain_match, "SEALION", false);
BENCHMARK_CAPTURE(overWords, plain_compiled, "SEALION", true);
BENCHMARK_CAPTURE(overWords, wildcards_match, "S@A?[-E]#N", false);
BENCHMARK_CAPTURE(overWords, wildcards_compiled, "S@A?[-E]#N", true);
BENCHMARK_CAPTURE(overWords, leading_star_match, "*E?T*", false);
BENCHMARK_CAPTURE(overWords, leading_star_compiled, "*E?T*", true);
// The text has no b, so this must fail. A matcher that retried every placement of the eight a's
// among 255 letters would face about 4 × 10^14 of them, which makes this the case that shows up
// runaway backtracking.
BENCHMARK_CAPTURE(againstLongText, many_stars_match, "*a*a*a*a*a*a*a*a*b*", false);
BENCHMARK_CAPTURE(againstLongText, many_stars_compiled, "*a*a*a*a*a*a*a*a*b*", true);
BENCHMARK_CAPTURE(againstLongText, clue_filter_match, "*horse*", false);
BENCHMARK_CAPTURE(againstLongText, clue_filter_compiled, "*horse*", true);

BENCHMARK_MAIN();
