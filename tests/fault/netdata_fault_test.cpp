// The hit-count file changing between two lookups: removed, rewritten with other counts, cut
// short, or replaced by something that is no file. Each lookup opens the file afresh, so it
// answers from what is there now, and "not found" when nothing usable is.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "db/hit_counts.h"
#include "tests/support/testutil.h"

namespace {

const char kOriginal[] =
    "hit counts of phrases\n"
    "1 1 2500 lion\n"
    "0 1 120000 maned\n"
    "1 0 0 oat\n"
    "1 1 1234567 sea lion\n";

const char kChanged[] =
    "hit counts of phrases\n"
    "0 0 3000 lion\n"
    "1 1 777 oat\n"
    "1 1 1234567 sea lion\n";

struct Expect {
  const char* phrase;
  double hits;  // -1: not found
  bool wikipedia;
  bool onelook;
};

void expectLookups(const std::string& path, std::initializer_list<Expect> expected) {
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.phrase);
    const LookupInfo info = lookupHits(path, e.phrase);
    EXPECT_EQ(info.googleHits, e.hits);
    EXPECT_EQ(info.inWikipedia, e.wikipedia);
    EXPECT_EQ(info.inOnelook, e.onelook);
  }
}

class NetdataFault : public ::testing::Test {
 protected:
  void SetUp() override {
    testutil::writeFile(path, kOriginal);
    expectLookups(path, {{"lion", 2500, true, true}, {"maned", 120000, true, false}});
  }
  testutil::TempDir dir;
  std::string path = dir.file("netdata");
};

TEST_F(NetdataFault, RemovedThenWrittenAgain) {
  ASSERT_EQ(std::remove(path.c_str()), 0);
  expectLookups(path, {{"lion", -1, false, false}, {"sea lion", -1, false, false}});
  testutil::writeFile(path, kChanged);
  expectLookups(path, {{"lion", 3000, false, false},
                       {"maned", -1, false, false},
                       {"oat", 777, true, true},
                       {"sea lion", 1234567, true, true}});
}

TEST_F(NetdataFault, RewrittenInPlaceWithOtherCounts) {
  // The same path, the same inode, new bytes (shorter than before).
  testutil::writeFile(path, kChanged);
  expectLookups(path, {{"lion", 3000, false, false}, {"maned", -1, false, false}});
}

TEST_F(NetdataFault, CutShortInsideALine) {
  const std::string original = kOriginal;
  testutil::writeFile(path, original.substr(0, original.find("oat") + 1));
  expectLookups(path, {{"lion", 2500, true, true},
                       {"maned", 120000, true, false},
                       {"oat", -1, false, false},
                       {"sea lion", -1, false, false}});
}

TEST_F(NetdataFault, ReplacedByWhatIsNoTextFile) {
  const struct {
    const char* what;
    void (*make)(const std::string& path);
  } cases[] = {
      {"empty file", [](const std::string& p) { testutil::writeFile(p, ""); }},
      {"directory", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0755), 0); }},
      {"link to nowhere",
       [](const std::string& p) { ASSERT_EQ(symlink("/nonexistent", p.c_str()), 0); }},
      {"binary noise",
       [](const std::string& p) {
         testutil::writeFile(p, std::string(5000, '\xff') + "\n1 1 5 lion\n");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(path.c_str());
    c.make(path);
    expectLookups(path, {{"lion", -1, false, false}, {"oat", -1, false, false}});
  }
  std::remove(path.c_str());
  testutil::writeFile(path, kOriginal);
  expectLookups(path, {{"oat", 0, false, true}});
}

}  // namespace
