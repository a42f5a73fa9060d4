// The driver's walk split over threads against the plain walk: for many patterns and ranges,
// the positions found in pieces (keys of one length, or ending with a run, picked out of the
// stored bytes where they can be) are those a loop testing every key with matchPattern finds.
#include "search/key_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "db/database_writer.h"
#include "tests/support/testutil.h"

namespace {

// 60,000 words of 1 to 9 letters from a small alphabet, so that patterns match many of them;
// with `longWord`, also one of 50 letters, whose length byte reads as a word byte: keys of one
// length can then no longer be picked out of the stored bytes, and every piece walks them.
void loadSampleDatabase(ClueDatabase& db, bool longWord) {
  std::mt19937 rng(5);
  std::vector<std::string> words;
  for (int i = 0; i < 60000; ++i) {
    std::string w(1 + rng() % 9, ' ');
    for (char& c : w) c = "AEMNDZ"[rng() % 6];
    words.push_back(w);
  }
  if (longWord) words.push_back("M" + std::string(49, 'A'));
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  DatabaseLayout layout;
  layout.entries = words;
  layout.clueTexts = {"clue"};
  layout.clueAnswers = {{}};
  testutil::loadFromMemory(db, encodeDatabase(layout));
}

std::vector<uint32_t> plainWalk(const ClueDatabase& db, size_t first, size_t end,
                                const std::string& pattern) {
  std::vector<uint32_t> found;
  for (size_t p = first; p < end; ++p) {
    if (matchPattern(db.key(p), pattern)) found.push_back(static_cast<uint32_t>(p));
  }
  return found;
}

void checkAgainstPlainWalk(ClueDatabase& db) {
  const size_t n = db.keyCount();
  const char* patterns[] = {"?ANED",
                            "MA?ED",
                            "*",
                            "*D",
                            "*AND",
                            "*nd",
                            "*[AE]D",
                            "*A?D",
                            "*DZZZZZZZZZ",
                            "A*",
                            "*M*N*",
                            "?",
                            "[AE]#@?",
                            "[-AE]*",
                            "M[]",
                            "M[A",
                            "ZZZZZZZZZ",
                            "",
                            "*?*?*?*?*?*?*?*?*?",
                            "M?????????????????????????????????????????????????"};
  const struct {
    size_t first, end;
  } ranges[] = {{0, n}, {0, 1}, {n / 3, n / 3 + 5}, {17, n - 17}, {n, n}, {n - 1, n}};
  for (const char* pattern : patterns) {
    const CompiledPattern compiled(pattern);
    for (const auto& r : ranges) {
      const std::vector<uint32_t> plain = plainWalk(db, r.first, r.end, pattern);
      for (unsigned parts : {1u, 2u, 5u, 16u, 64u}) {
        SCOPED_TRACE(std::string(pattern) + " over [" + std::to_string(r.first) + ", " +
                     std::to_string(r.end) + ") in " + std::to_string(parts) + " parts");
        EXPECT_EQ(matchingKeys(db, r.first, r.end, compiled, parts), plain);
      }
    }
  }
}

TEST(MatchingKeys, PiecesFindWhatThePlainWalkFinds) {
  for (const bool longWord : {false, true}) {
    SCOPED_TRACE(longWord ? "with a word of 50 letters" : "words of 1 to 9 letters");
    ClueDatabase db;
    loadSampleDatabase(db, longWord);
    checkAgainstPlainWalk(db);
  }
}

}  // namespace
