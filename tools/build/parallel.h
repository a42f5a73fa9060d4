// Small helpers for running the builder's phases on several threads: a fixed team of threads
// over one function, and a sort that splits the work by the top 16 bits of a key.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

// Runs fn(t) for t = 0..threads-1, each on its own thread (t = 0 on the caller), and returns
// when all have returned. `fn` must not throw.
template <typename Fn>
void runOnThreads(unsigned threads, Fn fn) {
  if (threads <= 1) {
    fn(0u);
    return;
  }
  std::vector<std::thread> team;
  team.reserve(threads - 1);
  for (unsigned t = 1; t < threads; ++t) team.emplace_back([&fn, t] { fn(t); });
  fn(0u);
  for (auto& th : team) th.join();
}

// Calls fn(begin, end) over consecutive slices of [0, n) on `threads` threads.
template <typename Fn>
void forSlices(size_t n, unsigned threads, Fn fn) {
  if (threads == 0) threads = 1;
  runOnThreads(threads, [&](unsigned t) {
    const size_t begin = n * t / threads, end = n * (t + 1) / threads;
    if (begin < end) fn(begin, end);
  });
}

// Sorts `v` by `less`. `bucketOf` gives each element a number below 65536 that never decreases
// along the sorted order (typically the top 16 bits of its key); the elements are first moved
// into those buckets, then the buckets are sorted on all threads.
template <typename T, typename BucketFn, typename Less>
void parallelSort(std::vector<T>& v, BucketFn bucketOf, Less less, unsigned threads) {
  constexpr size_t kBuckets = 65536;
  if (threads <= 1 || v.size() < 65536) {
    std::sort(v.begin(), v.end(), less);
    return;
  }
  std::vector<std::vector<uint32_t>> counts(threads, std::vector<uint32_t>(kBuckets, 0));
  const size_t n = v.size();
  const auto sliceOf = [&](unsigned t) {
    return std::pair<size_t, size_t>(n * t / threads, n * (t + 1) / threads);
  };
  runOnThreads(threads, [&](unsigned t) {
    const auto [begin, end] = sliceOf(t);
    for (size_t i = begin; i < end; ++i) ++counts[t][bucketOf(v[i])];
  });
  // Bucket-major, thread-minor write positions; counts become positions in place.
  std::vector<size_t> bucketStart(kBuckets + 1, 0);
  size_t at = 0;
  std::vector<std::vector<size_t>> pos(threads, std::vector<size_t>(kBuckets));
  for (size_t b = 0; b < kBuckets; ++b) {
    bucketStart[b] = at;
    for (unsigned t = 0; t < threads; ++t) {
      pos[t][b] = at;
      at += counts[t][b];
    }
  }
  bucketStart[kBuckets] = at;
  std::vector<std::vector<uint32_t>>().swap(counts);
  std::vector<T> out(n);
  runOnThreads(threads, [&](unsigned t) {
    const auto [begin, end] = sliceOf(t);
    auto& p = pos[t];
    for (size_t i = begin; i < end; ++i) out[p[bucketOf(v[i])]++] = std::move(v[i]);
  });
  std::atomic<size_t> next{0};
  runOnThreads(threads, [&](unsigned) {
    for (size_t b; (b = next.fetch_add(1)) < kBuckets;) {
      if (bucketStart[b + 1] - bucketStart[b] > 1) {
        std::sort(out.begin() + bucketStart[b], out.begin() + bucketStart[b + 1], less);
      }
    }
  });
  v.swap(out);
}
