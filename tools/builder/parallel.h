// Small helpers for running the builder's phases on several threads of the program's pool: a
// function over a fixed number of parts, and a sort that splits the work by the top 16 bits of
// a key.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

#include "base/parallel.h"

// Runs fn(t) for t = 0..threads-1 on at most `threads` threads at once (the caller's among
// them), and returns when all have returned. The parts must not wait for one another. `fn`
// must not throw.
template <typename Fn>
void runOnThreads(unsigned threads, Fn fn) {
  if (threads <= 1) {
    fn(0u);
    return;
  }
  runInParallel(threads, threads, [&fn](unsigned t) { fn(t); });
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

// Turns counts[part][bucket] of the parts that scatter elements into buckets into each part's
// next write position, bucket-major then part-minor (so a bucket keeps the parts' order), and
// returns where each bucket starts, with the total at the end.
inline std::vector<size_t> bucketWritePositions(std::vector<std::vector<size_t>>& counts) {
  const size_t buckets = counts.empty() ? 0 : counts.front().size();
  std::vector<size_t> bucketStart(buckets + 1, 0);
  size_t at = 0;
  for (size_t b = 0; b < buckets; ++b) {
    bucketStart[b] = at;
    for (std::vector<size_t>& part : counts) {
      const size_t count = part[b];
      part[b] = at;
      at += count;
    }
  }
  bucketStart[buckets] = at;
  return bucketStart;
}

// Calls sortBucket(begin, end) on `data` for every bucket of two or more elements of
// `bucketStart` (as bucketWritePositions gives it), the buckets spread over `threads` threads.
template <typename T, typename SortFn>
void sortEachBucket(T* data, const std::vector<size_t>& bucketStart, SortFn sortBucket,
                    unsigned threads) {
  const size_t buckets = bucketStart.empty() ? 0 : bucketStart.size() - 1;
  std::atomic<size_t> next{0};
  runOnThreads(threads, [&](unsigned) {
    for (size_t b; (b = next.fetch_add(1)) < buckets;) {
      if (bucketStart[b + 1] - bucketStart[b] > 1) {
        sortBucket(data + bucketStart[b], data + bucketStart[b + 1]);
      }
    }
  });
}

// Moves the elements of `v` into buckets by `bucketOf` (a number below 65536, kept in order
// of first appearance within a bucket) and then calls sortBucket(begin, end) for every bucket
// of two or more elements, spread over all threads. Sorts `v` when `bucketOf` never decreases
// along the wanted order and sortBucket sorts its range.
template <typename T, typename BucketFn, typename SortFn>
void parallelSortBuckets(std::vector<T>& v, BucketFn bucketOf, SortFn sortBucket,
                         unsigned threads) {
  constexpr size_t kBuckets = 65536;
  if (threads == 0) threads = 1;
  const size_t n = v.size();
  const auto sliceOf = [&](unsigned t) {
    return std::pair<size_t, size_t>(n * t / threads, n * (t + 1) / threads);
  };
  std::vector<std::vector<size_t>> pos(threads, std::vector<size_t>(kBuckets, 0));
  runOnThreads(threads, [&](unsigned t) {
    const auto [begin, end] = sliceOf(t);
    auto& count = pos[t];
    for (size_t i = begin; i < end; ++i) ++count[bucketOf(v[i])];
  });
  const std::vector<size_t> bucketStart = bucketWritePositions(pos);
  std::vector<T> out(n);
  runOnThreads(threads, [&](unsigned t) {
    const auto [begin, end] = sliceOf(t);
    auto& p = pos[t];
    for (size_t i = begin; i < end; ++i) out[p[bucketOf(v[i])]++] = std::move(v[i]);
  });
  std::vector<std::vector<size_t>>().swap(pos);
  std::vector<T>().swap(v);
  sortEachBucket(out.data(), bucketStart, sortBucket, threads);
  v.swap(out);
}

// Sorts `v` by `less`, with buckets as parallelSortBuckets takes them.
template <typename T, typename BucketFn, typename Less>
void parallelSort(std::vector<T>& v, BucketFn bucketOf, Less less, unsigned threads) {
  if (threads <= 1 || v.size() < 65536) {
    std::sort(v.begin(), v.end(), less);
    return;
  }
  parallelSortBuckets(
      v, bucketOf, [&less](T* begin, T* end) { std::sort(begin, end, less); }, threads);
}
