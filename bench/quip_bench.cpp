// Splitting pasted text into quip pieces: the splitter against the first one, which counted
// each piece's letters from the start of the text (quadratic), on 'a ' repeated N times.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "bench/counting_sink.h"
#include "listing/quip.h"
#include "listing/result_sink.h"

namespace {

bool isLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

size_t positionOfLetter(std::string_view text, size_t k) {
  size_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!isLetter(text[i])) continue;
    if (seen == k) return i;
    ++seen;
  }
  return text.size();
}

// The first splitter's cutting (without its output): every piece scanned from the start.
size_t firstSplitterBytes(std::string_view text) {
  std::vector<bool> wordEnds;
  for (char c : text) {
    if (isLetter(c)) {
      wordEnds.push_back(false);
    } else if (c == ' ' && !wordEnds.empty()) {
      wordEnds.back() = true;
    }
  }
  const size_t n = wordEnds.size();
  const auto between = [&](size_t a, size_t b) {
    const size_t start = positionOfLetter(text, a);
    if (b <= a || start == text.size()) return std::string();
    return std::string(text.substr(start, positionOfLetter(text.substr(start), b - a)));
  };
  size_t bytes = 0, first = 0;
  for (size_t k = 0; k + 1 < n; ++k) {
    if (wordEnds[k] && wordEnds[n - 2 - k]) {
      bytes += between(first, k + 1).size();
      first = k + 1;
    }
  }
  return bytes + between(first, n).size();
}

std::string repeatedWords(int64_t n) {
  std::string text;
  for (int64_t i = 0; i < n; ++i) text += "a ";
  return text;
}

void BM_SplitQuip(benchmark::State& state) {
  const std::string text = repeatedWords(state.range(0));
  for (auto _ : state) {
    CountingSink sink;
    splitQuip(sink, text);
    benchmark::DoNotOptimize(sink.bytes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_FirstSplitter(benchmark::State& state) {
  const std::string text = repeatedWords(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(firstSplitterBytes(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

}  // namespace

// Interleaved by size; the first splitter only up to 50,000 words (200,000 took over a minute).
BENCHMARK(BM_SplitQuip)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstSplitter)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitQuip)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstSplitter)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SplitQuip)->Arg(200000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
