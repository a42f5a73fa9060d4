// The byte scans: each scalar twin gives the results written out for a few small inputs, and the
// vector version gives the same as the twin on whole inputs of every length around its load
// size and its counter limit, at every limit and alignment, over bytes of every kind.
#include "base/byte_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

TEST(ByteScanScalar, GivesTheResultsWrittenOut) {
  const Bytes b = {0x05, 'C', 'A', 'T', 0x03, 'D', 'O', 'G', 0x30, 0x2f, 0xff};
  EXPECT_EQ(bytescan::scalar::countBelow(b.data(), b.size(), '0'), 3u);
  EXPECT_EQ(bytescan::scalar::countBelow(b.data(), b.size(), 0), 0u);
  EXPECT_EQ(bytescan::scalar::countBelow(b.data(), b.size(), 0xff), 10u);
  const bytescan::ByteMasks m = bytescan::scalar::classify(b.data(), b.size(), '0', 3);
  EXPECT_EQ(m.below, 0b01000010001u);
  EXPECT_EQ(m.equal, 0b00000010000u);
  const bytescan::ByteMasks e = bytescan::scalar::classifyEither(b.data(), b.size(), '0', 3, 'O');
  EXPECT_EQ(e.below, 0b01000010001u);
  EXPECT_EQ(e.equal, 0b00001010000u);
  EXPECT_EQ(bytescan::scalar::findEither(b.data(), 0, 10, 'O', 'T'), 3u);
  EXPECT_EQ(bytescan::scalar::findEither(b.data(), 4, 10, 'O', 'T'), 6u);
  EXPECT_EQ(bytescan::scalar::findEither(b.data(), 4, 5, 'O', 'T'), SIZE_MAX);
  EXPECT_EQ(bytescan::scalar::findEither(b.data(), 0, 10, 0xff, 0xff), 10u);
}

// The places scalar::forEachRun reports for `run` in `text`.
std::vector<size_t> runPlaces(const std::string& text, const bytescan::EitherRun& run) {
  std::vector<size_t> places;
  bytescan::scalar::forEachRun(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                               run, [&](size_t at) { places.push_back(at); });
  return places;
}

TEST(ByteScanScalar, FindsRunsOfEitherByte) {
  const bytescan::EitherRun river{"RIVER", "river"};
  // Each place its byte or the other, overlapping runs, and one cut short by the end.
  EXPECT_EQ(runPlaces("RiVeR river rIVEr RIVERIVER rive", river),
            (std::vector<size_t>{0, 6, 12, 18, 22}));
  EXPECT_EQ(runPlaces("riverr", river), std::vector<size_t>{0});
  EXPECT_EQ(runPlaces("rive", river), std::vector<size_t>{});
  const bytescan::EitherRun aa{"aa", "aa"};
  EXPECT_EQ(runPlaces("aaaa", aa), (std::vector<size_t>{0, 1, 2}));
  EXPECT_EQ(runPlaces("aaaa", bytescan::EitherRun{}), std::vector<size_t>{});
  const bytescan::EitherRun zero{std::string("\0\xff", 2), std::string("\0\0", 2)};
  EXPECT_EQ(runPlaces(std::string("\0\0\xff\0", 4), zero), (std::vector<size_t>{0, 1}));
}

#if defined(__SSE2__)

// Bytes of one kind each: any byte, bytes near the limit, all below it, none below it, and
// words as the entry list holds them (length bytes below '0', word bytes from '0' up).
enum class Kind { any, nearLimit, allBelow, noneBelow, words };

Bytes makeBytes(Kind kind, size_t n, unsigned char limit, std::mt19937& random) {
  Bytes b(n);
  std::uniform_int_distribution<int> any(0, 255), near(-2, 2), word(0x30, 0x5a), length(1, 12);
  for (size_t i = 0; i < n; ++i) {
    switch (kind) {
      case Kind::any:
        b[i] = static_cast<unsigned char>(any(random));
        break;
      case Kind::nearLimit:
        b[i] = static_cast<unsigned char>(std::min(255, std::max(0, limit + near(random))));
        break;
      case Kind::allBelow:
        b[i] = limit == 0 ? 0 : static_cast<unsigned char>(any(random) % limit);
        break;
      case Kind::noneBelow:
        b[i] = static_cast<unsigned char>(limit + any(random) % (256 - limit));
        break;
      case Kind::words:
        b[i] = static_cast<unsigned char>(length(random));
        for (size_t end = std::min(n, i + 1 + b[i]); i + 1 < end;) {
          b[++i] = static_cast<unsigned char>(word(random));
        }
        break;
    }
  }
  return b;
}

const Kind kKinds[] = {Kind::any, Kind::nearLimit, Kind::allBelow, Kind::noneBelow, Kind::words};
const unsigned char kLimits[] = {0, 1, 0x30, 0x80, 0xff};

TEST(ByteScanVector, CountsAsTheScalarTwin) {
  std::mt19937 random(7);
  // Around one load, one round of byte counters (255 loads) and several rounds.
  const size_t lengths[] = {0,    1,    15,   16,   17,    31,    32,    33,   64,
                            100,  4079, 4080, 4081, 4095,  4096,  4097,  8160, 8161,
                            8175, 8176, 8177, 9999, 20000, 65536, 100003};
  for (const Kind kind : kKinds) {
    for (const unsigned char limit : kLimits) {
      for (const size_t n : lengths) {
        const Bytes b = makeBytes(kind, n + 3, limit, random);
        for (size_t offset = 0; offset < 4; offset += 3) {
          SCOPED_TRACE("kind " + std::to_string(static_cast<int>(kind)) + ", limit " +
                       std::to_string(limit) + ", " + std::to_string(n) + " bytes from " +
                       std::to_string(offset));
          const size_t m = std::min(n, b.size() - offset);
          EXPECT_EQ(bytescan::sse2::countBelow(b.data() + offset, m, limit),
                    bytescan::scalar::countBelow(b.data() + offset, m, limit));
        }
      }
    }
  }
}

TEST(ByteScanVector, ClassifiesAsTheScalarTwin) {
  std::mt19937 random(11);
  for (const Kind kind : kKinds) {
    for (const unsigned char limit : kLimits) {
      const Bytes b = makeBytes(kind, 4096 + 64, limit, random);
      // Every run of 64 in the bytes, at every alignment, and the shorter runs of a tail.
      for (size_t at = 0; at + 64 <= b.size(); ++at) {
        for (const unsigned char value : {b[at], b[at + 63], static_cast<unsigned char>(at)}) {
          for (const size_t n : {size_t{64}, size_t{at % 64}}) {
            const bytescan::ByteMasks v = bytescan::sse2::classify(b.data() + at, n, limit, value);
            const bytescan::ByteMasks s =
                bytescan::scalar::classify(b.data() + at, n, limit, value);
            ASSERT_EQ(v.below, s.below) << "limit " << int{limit} << " at " << at << " n " << n;
            ASSERT_EQ(v.equal, s.equal) << "limit " << int{limit} << " at " << at << " n " << n;
            const unsigned char other = b[(at * 7) % b.size()];
            const bytescan::ByteMasks ve =
                bytescan::sse2::classifyEither(b.data() + at, n, limit, value, other);
            const bytescan::ByteMasks se =
                bytescan::scalar::classifyEither(b.data() + at, n, limit, value, other);
            ASSERT_EQ(ve.below, se.below) << "limit " << int{limit} << " at " << at << " n " << n;
            ASSERT_EQ(ve.equal, se.equal) << "limit " << int{limit} << " at " << at << " n " << n;
          }
        }
      }
    }
  }
}

TEST(ByteScanVector, FindsAsTheScalarTwin) {
  std::mt19937 random(13);
  for (const size_t n : {size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{40}, size_t{70}}) {
    for (const Kind kind : {Kind::any, Kind::words}) {
      const Bytes b = makeBytes(kind, n, 0x30, random);
      // Bytes that are there (once or often) and bytes that are not.
      const unsigned char probes[][2] = {
          {b[0], b[n - 1]}, {b[n / 2], b[n / 2]}, {0x30, 'E'}, {0, 0xff}, {'A', 'Z'}};
      for (const auto& ab : probes) {
        // Every range [from, last] of the text.
        for (size_t last = 0; last < n; ++last) {
          for (size_t from = 0; from <= last + 1; ++from) {
            ASSERT_EQ(bytescan::sse2::findEither(b.data(), from, last, ab[0], ab[1]),
                      bytescan::scalar::findEither(b.data(), from, last, ab[0], ab[1]))
                << n << " bytes, [" << from << ", " << last << "], " << int{ab[0]} << "/"
                << int{ab[1]};
          }
        }
      }
    }
  }
  // A long text, whole and in ranges ending anywhere, with the bytes looked for rare.
  Bytes text = makeBytes(Kind::words, 100000, 0x30, random);
  for (size_t at : {size_t{0}, size_t{17}, size_t{4096}, size_t{77777}, size_t{99999}}) {
    text[at] = '!';
  }
  for (size_t from = 0; from < text.size(); from += 997) {
    for (const size_t last : {from, text.size() - 1, std::min(text.size() - 1, from + 40)}) {
      ASSERT_EQ(bytescan::sse2::findEither(text.data(), from, last, '!', '?'),
                bytescan::scalar::findEither(text.data(), from, last, '!', '?'))
          << "[" << from << ", " << last << "]";
    }
  }
}

TEST(ByteScanVector, FindsRunsAsTheScalarTwin) {
  std::mt19937 random(17);
  // Runs of one to seven places over few bytes, so that they are often there, some of them
  // planted at the start, the end and across each load; texts of every length around the loads.
  const std::string letters = "abAB\x01";
  for (size_t length = 1; length <= 7; ++length) {
    for (int round = 0; round < 20; ++round) {
      bytescan::EitherRun run;
      for (size_t i = 0; i < length; ++i) {
        run.first.push_back(letters[random() % letters.size()]);
        run.second.push_back(random() % 3 == 0 ? run.first.back()
                                               : letters[random() % letters.size()]);
      }
      for (size_t n = 0; n < 70; ++n) {
        std::string text;
        for (size_t i = 0; i < n; ++i) text.push_back(letters[random() % letters.size()]);
        for (const size_t at : {size_t{0}, n / 2, size_t{15}, n - std::min(n, length)}) {
          if (at + length > n) continue;
          for (size_t i = 0; i < length; ++i) {
            text[at + i] = random() % 2 ? run.first[i] : run.second[i];
          }
        }
        std::vector<size_t> vector;
        bytescan::sse2::forEachRun(reinterpret_cast<const unsigned char*>(text.data()), n, run,
                                   [&](size_t at) { vector.push_back(at); });
        ASSERT_EQ(vector, runPlaces(text, run)) << "run of " << length << " in " << n << " bytes";
      }
    }
  }
}

#else

TEST(ByteScanVector, CountsAsTheScalarTwin) {
  GTEST_SKIP() << "no vector version on this target";
}

#endif

}  // namespace
