// The entry list walk split over threads against the plain walk of one scanner, on lists built
// to trouble the split: order broken right at a piece boundary, long shared prefixes, empty
// words, words whose bytes look like lengths, a cut last word. And the list read from sources
// that lend their bytes, take parallel reads, or neither.
#include "db/entry_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

std::string encode(const std::vector<std::string>& words) {
  std::string bytes;
  for (const auto& w : words) {
    bytes.push_back(static_cast<char>(w.size()));
    bytes += w;
  }
  return bytes;
}

std::vector<std::string> randomWords(size_t count, unsigned seed, const std::string& alphabet,
                                     size_t shortest, size_t longest) {
  std::mt19937 rng(seed);
  std::vector<std::string> words;
  for (size_t i = 0; i < count; ++i) {
    std::string w(shortest + rng() % (longest - shortest + 1), ' ');
    for (char& c : w) c = alphabet[rng() % alphabet.size()];
    words.push_back(std::move(w));
  }
  return words;
}

std::vector<std::string> sortedWords(size_t count, unsigned seed) {
  auto words = randomWords(count, seed, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 3, 14);
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  return words;
}

struct Walk {
  EntryScan scan;
  std::vector<uint32_t> anchors;
};

size_t anchorSlots(uint32_t most, size_t size) {
  return (std::min<size_t>(most, size) + kAnchorStride - 1) / kAnchorStride + 1;
}

Walk plainWalk(const std::string& bytes, uint32_t most) {
  Walk w;
  w.anchors.assign(anchorSlots(most, bytes.size()), 0xDEADBEEF);
  EntryScanner scanner(most, w.anchors.data());
  scanner.scan(bytes.data(), bytes.size());
  w.scan = scanner.result();
  return w;
}

Walk splitWalk(const std::string& bytes, uint32_t most, unsigned parts) {
  Walk w;
  w.anchors.assign(anchorSlots(most, bytes.size()), 0xDEADBEEF);
  EntryScanner scanner(most, w.anchors.data());
  EXPECT_TRUE(scanner.scanInParts(bytes.data(), bytes.size(), parts));
  w.scan = scanner.result();
  return w;
}

void expectSameWalk(const Walk& split, const Walk& plain) {
  EXPECT_EQ(split.scan.count, plain.scan.count);
  EXPECT_EQ(split.scan.end, plain.scan.end);
  EXPECT_EQ(split.scan.ascending, plain.scan.ascending);
  const size_t used = (plain.scan.count + kAnchorStride - 1) / kAnchorStride;
  ASSERT_LE(used, split.anchors.size());
  EXPECT_TRUE(
      std::equal(plain.anchors.begin(), plain.anchors.begin() + used, split.anchors.begin()));
}

// The first word starting at or after `offset`.
size_t wordAtOrAfter(const std::vector<std::string>& words, size_t offset) {
  size_t at = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    if (at >= offset) return i;
    at += 1 + words[i].size();
  }
  return words.size();
}

struct Case {
  const char* name;
  std::string bytes;
  uint32_t most;
};

std::vector<Case> cases() {
  std::vector<Case> out;
  const auto sorted = sortedWords(160000, 1);
  const std::string sortedBytes = encode(sorted);
  const auto all = static_cast<uint32_t>(sorted.size());
  out.push_back({"sorted", sortedBytes, all});
  out.push_back({"sorted, fewer words wanted than stored", sortedBytes, all / 2 + 3});
  out.push_back({"sorted, last word cut", sortedBytes.substr(0, sortedBytes.size() - 2), all});
  // Order broken by the first word of each piece of a four-way split, and just before it.
  for (unsigned k = 1; k < 4; ++k) {
    for (size_t back : {0, 1}) {
      auto words = sorted;
      const size_t i = wordAtOrAfter(words, sortedBytes.size() * k / 4) - back;
      std::swap(words[i - 1], words[i]);
      out.push_back({"a swap at a piece boundary", encode(words), all});
    }
  }
  {
    auto words = sorted;
    words[words.size() / 3] = words[words.size() / 3 - 1];
    out.push_back({"a word given twice", encode(words), all});
  }
  {
    // Bytes below "0" inside words, in the middle of the list only: the words are no longer
    // told apart by their bytes there, though they are everywhere else.
    auto words = sorted;
    for (size_t i = words.size() / 2; i < words.size() / 2 + 40; ++i) words[i][1] = ' ';
    std::sort(words.begin(), words.end());
    out.push_back({"spaces in a few words", encode(words), all});
    // A word of 60 bytes, whose length byte reads as a word byte, at a piece boundary.
    words = sorted;
    const size_t i = wordAtOrAfter(words, sortedBytes.size() / 2);
    words[i] = words[i - 1] + std::string(60 - words[i - 1].size(), 'Z');
    out.push_back({"a long word at a piece boundary", encode(words), all});
  }
  {
    // Long words sharing their first 10 bytes: order is settled past the 8-byte prefixes.
    auto words = randomWords(60000, 2, "AB", 4, 9);
    for (auto& w : words) w = "PREFIXWORD" + w;
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    out.push_back({"shared prefixes", encode(words), static_cast<uint32_t>(words.size())});
    std::swap(words[words.size() / 2], words[words.size() / 2 + 1]);
    out.push_back(
        {"shared prefixes, one swap", encode(words), static_cast<uint32_t>(words.size())});
  }
  {
    auto words = randomWords(120000, 3, std::string("\x01\x7F\x80\xE9\xFF", 5), 0, 6);
    out.push_back(
        {"high bytes and empty words", encode(words), static_cast<uint32_t>(words.size())});
  }
  {
    // Every byte a length of 255 and every word 255 bytes: a walk from inside a word stays
    // inside words forever, so the pieces never join and are walked again in turn.
    const std::vector<std::string> words(1500, std::string(255, '\xFF'));
    out.push_back({"words that never join", encode(words), 1500});
  }
  out.push_back({"all empty words", std::string(300000, '\0'), 300000});
  return out;
}

// The walk done the plainest way: word after word, each checked against the data's end and the
// words wanted, the order compared on whole words.
Walk referenceWalk(const std::string& bytes, uint32_t most) {
  Walk w;
  std::string_view previous;
  size_t pos = 0;
  while (w.scan.count < most && pos < bytes.size()) {
    const size_t length = static_cast<unsigned char>(bytes[pos]);
    if (pos + 1 + length > bytes.size()) break;
    const std::string_view word(bytes.data() + pos + 1, length);
    if (w.scan.count > 0 && !(previous < word)) w.scan.ascending = false;
    if (length >= kLeastWordByte) w.scan.shortLengths = false;
    if (w.scan.count % kAnchorStride == 0) w.anchors.push_back(static_cast<uint32_t>(pos));
    previous = word;
    ++w.scan.count;
    pos += 1 + length;
  }
  w.scan.end = pos;
  w.scan.belowLeast =
      static_cast<size_t>(std::count_if(bytes.begin(), bytes.begin() + pos, [](char c) {
        return static_cast<unsigned char>(c) < kLeastWordByte;
      }));
  return w;
}

TEST(EntryScanner, PlainWalkAgreesWithTheReference) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const Walk plain = plainWalk(c.bytes, c.most);
    const Walk reference = referenceWalk(c.bytes, c.most);
    expectSameWalk(plain, reference);
    EXPECT_EQ(plain.scan.shortLengths, reference.scan.shortLengths);
    EXPECT_EQ(plain.scan.belowLeast, reference.scan.belowLeast);
    EXPECT_EQ((plain.scan.count + kAnchorStride - 1) / kAnchorStride, reference.anchors.size());
  }
}

TEST(EntryScanner, SplitWalkAgreesWithThePlainWalk) {
  for (const Case& c : cases()) {
    const Walk plain = plainWalk(c.bytes, c.most);
    for (unsigned parts : {2u, 3u, 4u, 7u, 16u}) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(parts) + " parts");
      expectSameWalk(splitWalk(c.bytes, c.most, parts), plain);
    }
  }
}

TEST(EntryScanner, SplitWalkCanWalkOnLikeThePlainOne) {
  const std::string bytes = encode(sortedWords(100000, 4));
  const size_t cut = bytes.size() * 2 / 3;
  for (unsigned parts : {1u, 5u}) {
    SCOPED_TRACE(std::to_string(parts) + " parts");
    std::vector<uint32_t> anchors(anchorSlots(UINT32_MAX, bytes.size()));
    EntryScanner scanner(UINT32_MAX, anchors.data());
    ASSERT_TRUE(scanner.scanInParts(bytes.data(), cut, parts));
    scanner.scan(bytes.data(), bytes.size());
    const Walk plain = plainWalk(bytes, UINT32_MAX);
    expectSameWalk({scanner.result(), anchors}, plain);
  }
}

TEST(EntryScanner, SplitWalkFillsEachPieceAndFailsOnAShortFill) {
  const std::string bytes = encode(sortedWords(80000, 5));
  const Walk plain = plainWalk(bytes, UINT32_MAX);
  for (bool shortFill : {false, true}) {
    SCOPED_TRACE(shortFill ? "one fill short" : "all fills whole");
    std::string memory(bytes.size(), '\0');
    std::vector<uint32_t> anchors(anchorSlots(UINT32_MAX, bytes.size()));
    EntryScanner scanner(UINT32_MAX, anchors.data());
    const bool ok = scanner.scanInParts(memory.data(), memory.size(), 6, [&](size_t b, size_t e) {
      const size_t n = shortFill && b > 0 && e == memory.size() ? (e - b) / 2 : e - b;
      std::memcpy(&memory[b], bytes.data() + b, n);
      return n;
    });
    EXPECT_EQ(ok, !shortFill);
    if (!shortFill) expectSameWalk({scanner.result(), anchors}, plain);
  }
}

// A source over bytes in memory that may lend them, may take parallel reads, and may stop short.
class TestSource : public ByteSource {
 public:
  TestSource(std::string bytes, bool lends, bool parallel, size_t shortAt = SIZE_MAX)
      : bytes_(std::move(bytes)), lends_(lends), parallel_(parallel), shortAt_(shortAt) {}
  size_t readAt(uint64_t offset, void* buf, size_t n) override {
    if (offset >= bytes_.size()) return 0;
    n = std::min<size_t>(n, bytes_.size() - offset);
    // One read of the ones reaching past `shortAt` comes back short, as from a file being cut.
    if (offset + n > shortAt_ && !cutOnce_.exchange(true))
      n = shortAt_ > offset ? shortAt_ - offset : 0;
    std::memcpy(buf, bytes_.data() + offset, n);
    return n;
  }
  uint64_t size() override { return bytes_.size(); }
  std::string_view view(uint64_t offset, size_t n) override {
    if (!lends_ || offset >= bytes_.size()) return {};
    return std::string_view(bytes_).substr(offset, n);
  }
  bool readsInParallel() const override { return parallel_; }

 private:
  std::string bytes_;
  bool lends_, parallel_;
  size_t shortAt_;
  std::atomic<bool> cutOnce_{false};
};

std::vector<std::string> wordsOf(const EntryList& list) {
  std::vector<std::string> words;
  for (uint32_t i = 0; i < list.size(); ++i) words.emplace_back(list.word(i));
  return words;
}

TEST(EntryList, EverySourceGivesTheSameList) {
  auto words = sortedWords(150000, 6);
  const std::string stored = "HEAD" + encode(words) + std::string(100, '\x07');
  const uint64_t span = stored.size() - 4 - 100;
  const auto n = static_cast<uint32_t>(words.size());
  struct {
    const char* name;
    bool lends, parallel;
    uint64_t expected;  // where the words are said to end
    size_t shortAt;
  } sources[] = {
      {"lent", true, true, span, SIZE_MAX},
      {"read in parallel", false, true, span, SIZE_MAX},
      {"read in pieces", false, false, span, SIZE_MAX},
      {"read in parallel, running past the clue section", false, true, span / 3, SIZE_MAX},
      {"read in pieces, running past the clue section", false, false, 1000, SIZE_MAX},
      {"read in parallel, one read short", false, true, span, stored.size() / 2},
  };
  for (const auto& s : sources) {
    SCOPED_TRACE(s.name);
    TestSource source(stored, s.lends, s.parallel, s.shortAt);
    EntryList list;
    list.read(source, 4, n, s.expected, stored.size() - 4);
    EXPECT_TRUE(list.ascending());
    EXPECT_EQ(wordsOf(list), words);
    EXPECT_EQ(list.lowerBound(words[n / 2]), n / 2);
    EXPECT_EQ(list.lowerBound(words[n / 2] + "A"), n / 2 + 1);
  }
}

TEST(EntryList, WordsThatDoNotFitEndTheList) {
  const std::vector<std::string> words{"ALPHA", "BETA", "GAMMA"};
  const std::string stored = encode(words) +
                             "\x09"
                             "DELT";
  for (bool lends : {true, false}) {
    SCOPED_TRACE(lends ? "lent" : "read");
    TestSource source(stored, lends, true);
    EntryList list;
    list.read(source, 0, 10, stored.size(), stored.size());
    EXPECT_EQ(wordsOf(list), words);
  }
}

}  // namespace

namespace {

// The plain way: every word of [first, end) compared by its length.
std::vector<std::pair<uint32_t, std::string>> wordsOfLength(const EntryList& list, uint32_t first,
                                                            uint32_t end, size_t length) {
  std::vector<std::pair<uint32_t, std::string>> found;
  for (uint32_t i = first; i < end; ++i) {
    if (list.word(i).size() == length) found.emplace_back(i, std::string(list.word(i)));
  }
  return found;
}

// A key visitor that adds each word with its position to the list `context` points at.
void collectWord(void* context, uint32_t i, std::string_view word) {
  static_cast<std::vector<std::pair<uint32_t, std::string>>*>(context)->emplace_back(
      i, std::string(word));
}

std::vector<std::pair<uint32_t, std::string>> picked(const EntryList& list, uint32_t first,
                                                     uint32_t end, size_t length, bool& done) {
  std::vector<std::pair<uint32_t, std::string>> found;
  done = list.forEachOfLength(first, end, length, collectWord, &found);
  return found;
}

TEST(EntryList, PicksWordsOfOneLengthAsTheWalkFindsThem) {
  // Lengths 0 to 47 from digits and letters: every byte below "0" is a length byte.
  auto words = randomWords(20000, 11, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0, 47);
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  const std::string stored = encode(words);
  const auto n = static_cast<uint32_t>(words.size());
  const struct {
    uint32_t first, end;
  } ranges[] = {{0, n}, {1, n - 1}, {7, 9}, {n / 2, n / 2 + 300}, {n - 1, n}, {n, n}, {5, 3}};
  for (bool lends : {true, false}) {
    TestSource source(stored, lends, true);
    EntryList list;
    list.read(source, 0, n, stored.size(), stored.size());
    for (const auto& r : ranges) {
      for (size_t length : {size_t{0}, size_t{1}, size_t{5}, size_t{8}, size_t{47}}) {
        SCOPED_TRACE(std::string(lends ? "lent" : "read") + " [" + std::to_string(r.first) + ", " +
                     std::to_string(r.end) + ") length " + std::to_string(length));
        bool done = false;
        const auto got = picked(list, r.first, r.end, length, done);
        EXPECT_TRUE(done);
        EXPECT_EQ(got, wordsOfLength(list, r.first, std::max(r.first, r.end), length));
      }
    }
  }
}

// The plain way: every word of [first, end) whose last bytes are the run.
std::vector<std::pair<uint32_t, std::string>> wordsEndingWith(const EntryList& list, uint32_t first,
                                                              uint32_t end,
                                                              const bytescan::EitherRun& tail) {
  std::vector<std::pair<uint32_t, std::string>> found;
  for (uint32_t i = first; i < end; ++i) {
    const std::string_view w = list.word(i);
    if (w.size() >= tail.size() &&
        tail.at(reinterpret_cast<const unsigned char*>(w.data() + w.size() - tail.size()))) {
      found.emplace_back(i, std::string(w));
    }
  }
  return found;
}

std::vector<std::pair<uint32_t, std::string>> pickedEndings(const EntryList& list, uint32_t first,
                                                            uint32_t end,
                                                            const bytescan::EitherRun& tail,
                                                            bool& done) {
  std::vector<std::pair<uint32_t, std::string>> found;
  done = list.forEachEndingWith(first, end, tail, collectWord, &found);
  return found;
}

TEST(EntryList, PicksWordsEndingWithARunAsTheWalkFindsThem) {
  // Words of 0 to 47 bytes over a few letters, so that runs end many of them, some words longer
  // than 64 bytes' worth of the vector compares together, at every place of a load.
  auto words = randomWords(20000, 13, "0ABCab", 0, 47);
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  const std::string stored = encode(words);
  const auto n = static_cast<uint32_t>(words.size());
  const struct {
    uint32_t first, end;
  } ranges[] = {{0, n}, {1, n - 1}, {7, 9}, {n / 2, n / 2 + 300}, {n - 1, n}, {n, n}, {5, 3}};
  const bytescan::EitherRun tails[] = {{"A", "A"},
                                       {"A", "a"},
                                       {"BA", "ba"},
                                       {"0A", "0b"},
                                       {"CAB", "cab"},
                                       {"AAAAAAA", "aAaAaAa"},
                                       {std::string(47, 'B'), std::string(47, 'b')},
                                       {std::string(48, 'A'), std::string(48, 'a')}};
  for (bool lends : {true, false}) {
    TestSource source(stored, lends, true);
    EntryList list;
    list.read(source, 0, n, stored.size(), stored.size());
    for (const auto& r : ranges) {
      for (const bytescan::EitherRun& tail : tails) {
        SCOPED_TRACE(std::string(lends ? "lent" : "read") + " [" + std::to_string(r.first) + ", " +
                     std::to_string(r.end) + ") ending " + tail.first + "/" + tail.second);
        bool done = false;
        const auto got = pickedEndings(list, r.first, r.end, tail, done);
        EXPECT_TRUE(done);
        EXPECT_EQ(got, wordsEndingWith(list, r.first, std::max(r.first, r.end), tail));
      }
    }
  }
}

TEST(EntryList, LeavesPickingToTheWalkWhereBytesDoNotTellWords) {
  const struct {
    const char* name;
    std::vector<std::string> words;
    size_t length;
  } cases[] = {
      // "0" (48) is the length byte of a word of 48 letters.
      {"a word of 48 bytes", {"ABC", std::string(48, 'Q'), "ZED"}, 3},
      {"a byte below \"0\" in a word", {"AB-C", "ABCD", "ZED"}, 4},
      {"a length of 48 asked for", {"ABC", "ZED"}, 48},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string stored = encode(c.words);
    TestSource source(stored, true, true);
    EntryList list;
    list.read(source, 0, static_cast<uint32_t>(c.words.size()), stored.size(), stored.size());
    ASSERT_EQ(list.size(), c.words.size());
    bool done = true;
    EXPECT_TRUE(picked(list, 0, list.size(), c.length, done).empty());
    EXPECT_FALSE(done);
    if (c.length < 48) {
      EXPECT_TRUE(pickedEndings(list, 0, list.size(), {"D", "D"}, done).empty());
      EXPECT_FALSE(done);
    }
  }
  // Runs no word can end with: empty, or holding a byte below "0".
  const std::string stored = encode({"ABC", "ABD"});
  TestSource source(stored, true, true);
  EntryList list;
  list.read(source, 0, 2, stored.size(), stored.size());
  for (const bytescan::EitherRun& tail : {bytescan::EitherRun{}, bytescan::EitherRun{"C", "-"}}) {
    bool done = true;
    EXPECT_TRUE(pickedEndings(list, 0, list.size(), tail, done).empty());
    EXPECT_FALSE(done);
  }
}

}  // namespace
