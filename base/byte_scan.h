// Scans over bytes, sixteen at a time with SSE2 where the target has it. Each vector version has
// a scalar twin that is compiled on every target, and the tests run the two on the same inputs;
// the functions outside the twins' namespaces are the fastest the target has. Everything is
// inline, since the callers run these in their innermost loops.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bytescan {

// Bit masks over the bytes of a short run: bit i stands for byte i.
struct ByteMasks {
  uint64_t below = 0;  // the byte is below `limit`
  uint64_t equal = 0;  // the byte equals `value`
};

// A run of bytes looked for, each place taking one of two bytes (a letter in either case, or one
// byte given twice): place i takes first[i] or second[i], the two strings being of one length.
struct EitherRun {
  std::string first, second;

  size_t size() const { return first.size(); }
  bool empty() const { return first.empty(); }
  // True when the size() bytes at `p`, which must all be there, are the run.
  bool at(const unsigned char* p) const {
    for (size_t i = 0; i < first.size(); ++i) {
      if (p[i] != static_cast<unsigned char>(first[i]) &&
          p[i] != static_cast<unsigned char>(second[i])) {
        return false;
      }
    }
    return true;
  }
};

namespace scalar {

// Which of the `n` bytes at `p` (at most 64) lie below `limit`, and which equal `value`.
inline ByteMasks classify(const unsigned char* p, size_t n, unsigned char limit,
                          unsigned char value) {
  ByteMasks m;
  for (size_t i = 0; i < n; ++i) {
    m.below |= uint64_t{p[i] < limit} << i;
    m.equal |= uint64_t{p[i] == value} << i;
  }
  return m;
}

// The same, `equal` marking the bytes that equal `value` or `other`.
inline ByteMasks classifyEither(const unsigned char* p, size_t n, unsigned char limit,
                                unsigned char value, unsigned char other) {
  ByteMasks m;
  for (size_t i = 0; i < n; ++i) {
    m.below |= uint64_t{p[i] < limit} << i;
    m.equal |= uint64_t{p[i] == value || p[i] == other} << i;
  }
  return m;
}

// How many of the `n` bytes at `p` lie below `limit`.
inline size_t countBelow(const unsigned char* p, size_t n, unsigned char limit) {
  size_t total = 0;
  for (size_t i = 0; i < n; ++i) total += p[i] < limit;
  return total;
}

// The first place in [from, last] whose byte is `a` or `b`; SIZE_MAX for none. Reads only
// bytes of text[0, last], which must all be there.
inline size_t findEither(const unsigned char* text, size_t from, size_t last, unsigned char a,
                         unsigned char b) {
  for (; from <= last; ++from) {
    if (text[from] == a || text[from] == b) return from;
  }
  return SIZE_MAX;
}

// Calls found(i), ascending, for each place i of the `n` bytes at `text` where the run begins and
// lies whole in them. Nothing for an empty run.
template <typename Found>
inline void forEachRun(const unsigned char* text, size_t n, const EitherRun& run, Found found) {
  if (run.empty() || n < run.size()) return;
  for (size_t i = 0; i + run.size() <= n; ++i) {
    if (run.at(text + i)) found(i);
  }
}

}  // namespace scalar

#if defined(__SSE2__)
namespace sse2 {

// Bytes at least `limit` compare equal to their maximum with it: SSE2 compares bytes only for
// equality, and unsigned bytes only through their minimum and maximum.
inline unsigned atLeastMask(__m128i x, __m128i limit) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(x, limit), x)));
}

// As scalar::classify; all 64 bytes at once in four loads, a shorter run byte by byte.
inline ByteMasks classify(const unsigned char* p, size_t n, unsigned char limit,
                          unsigned char value) {
  if (n != 64) return scalar::classify(p, n, limit, value);
  ByteMasks m;
  const __m128i least = _mm_set1_epi8(static_cast<char>(limit));
  const __m128i wanted = _mm_set1_epi8(static_cast<char>(value));
  for (unsigned k = 0; k < 4; ++k) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    const auto low = static_cast<uint16_t>(~atLeastMask(x, least));
    const auto same = static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, wanted)));
    m.below |= uint64_t{low} << (16 * k);
    m.equal |= uint64_t{same} << (16 * k);
  }
  return m;
}

// As scalar::classifyEither, in the same four loads.
inline ByteMasks classifyEither(const unsigned char* p, size_t n, unsigned char limit,
                                unsigned char value, unsigned char other) {
  if (n != 64) return scalar::classifyEither(p, n, limit, value, other);
  ByteMasks m;
  const __m128i least = _mm_set1_epi8(static_cast<char>(limit));
  const __m128i wanted = _mm_set1_epi8(static_cast<char>(value));
  const __m128i alsoWanted = _mm_set1_epi8(static_cast<char>(other));
  for (unsigned k = 0; k < 4; ++k) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    const auto low = static_cast<uint16_t>(~atLeastMask(x, least));
    const auto same = static_cast<uint16_t>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, wanted), _mm_cmpeq_epi8(x, alsoWanted))));
    m.below |= uint64_t{low} << (16 * k);
    m.equal |= uint64_t{same} << (16 * k);
  }
  return m;
}

// As scalar::countBelow.
inline size_t countBelow(const unsigned char* p, size_t n, unsigned char limit) {
  size_t total = 0, i = 0;
  const __m128i least = _mm_set1_epi8(static_cast<char>(limit));
  const __m128i zero = _mm_setzero_si128();
  while (n - i >= 16) {
    // Byte counters of the bytes at least `limit`, each taking at most 255 before they are
    // summed; the bytes below are the others.
    __m128i counts = zero;
    const size_t rounds = n - i >= 16 * 255 ? 255 : (n - i) / 16;
    for (size_t r = 0; r < rounds; ++r, i += 16) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(_mm_max_epu8(x, least), x));
    }
    const __m128i sums = _mm_sad_epu8(counts, zero);
    const size_t atLeast = static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
                           static_cast<size_t>(_mm_extract_epi16(sums, 4));
    total += 16 * rounds - atLeast;
  }
  return total + scalar::countBelow(p + i, n - i, limit);
}

// As scalar::findEither.
inline size_t findEither(const unsigned char* text, size_t from, size_t last, unsigned char a,
                         unsigned char b) {
  const __m128i wantA = _mm_set1_epi8(static_cast<char>(a));
  const __m128i wantB = _mm_set1_epi8(static_cast<char>(b));
  // Bit i set: the byte at `at` + i is one of the two.
  const auto found = [&](size_t at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    return static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, wantA), _mm_cmpeq_epi8(bytes, wantB))));
  };
  for (; from + 16 <= last + 1; from += 16) {
    if (const unsigned bits = found(from)) return from + static_cast<size_t>(__builtin_ctz(bits));
  }
  // The last places, fewer than sixteen, as the end of a load that ends at `last` and starts
  // inside the text, its places before `from` left out.
  if (from <= last && last >= 15) {
    const size_t start = last - 15;
    const unsigned bits = found(start) & (~0u << (from - start));
    return bits != 0 ? start + static_cast<size_t>(__builtin_ctz(bits)) : SIZE_MAX;
  }
  return scalar::findEither(text, from, last, a, b);
}

// As scalar::forEachRun: sixteen places at a time are kept where both the run's first and its
// last byte are, and only those are compared whole.
template <typename Found>
inline void forEachRun(const unsigned char* text, size_t n, const EitherRun& run, Found found) {
  if (run.empty() || n < run.size()) return;
  const size_t last = run.size() - 1;
  const auto either = [](char a, char b) { return std::pair{_mm_set1_epi8(a), _mm_set1_epi8(b)}; };
  const auto [a0, b0] = either(run.first.front(), run.second.front());
  const auto [a1, b1] = either(run.first.back(), run.second.back());
  size_t i = 0;
  for (; i + last + 16 <= n; i += 16) {
    const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + last));
    auto bits = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(head, a0), _mm_cmpeq_epi8(head, b0)),
                      _mm_or_si128(_mm_cmpeq_epi8(tail, a1), _mm_cmpeq_epi8(tail, b1)))));
    for (; bits != 0; bits &= bits - 1) {
      const size_t at = i + static_cast<size_t>(__builtin_ctz(bits));
      if (run.at(text + at)) found(at);
    }
  }
  for (; i + run.size() <= n; ++i) {
    if (run.at(text + i)) found(i);
  }
}

}  // namespace sse2
namespace fastest = sse2;
#else
namespace fastest = scalar;
#endif

inline ByteMasks classify(const unsigned char* p, size_t n, unsigned char limit,
                          unsigned char value) {
  return fastest::classify(p, n, limit, value);
}
inline ByteMasks classifyEither(const unsigned char* p, size_t n, unsigned char limit,
                                unsigned char value, unsigned char other) {
  return fastest::classifyEither(p, n, limit, value, other);
}
inline size_t countBelow(const unsigned char* p, size_t n, unsigned char limit) {
  return fastest::countBelow(p, n, limit);
}
inline size_t findEither(const unsigned char* text, size_t from, size_t last, unsigned char a,
                         unsigned char b) {
  return fastest::findEither(text, from, last, a, b);
}

template <typename Found>
inline void forEachRun(const unsigned char* text, size_t n, const EitherRun& run, Found found) {
  fastest::forEachRun(text, n, run, found);
}

}  // namespace bytescan
