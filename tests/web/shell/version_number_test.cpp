#include "app/version_number.h"

#include <gtest/gtest.h>

namespace {

TEST(VersionNumber, ReadAsNumbersAndComparedWithOurs) {
  struct Case {
    const char* reply;
    const char* read;
    bool newer;  // than 3.1.5
  } cases[] = {
      {"3.1.5", "3.1.5", false},
      {"3.1.6", "3.1.6", true},
      {"3.2.0", "3.2.0", true},
      {"4.0.0", "4.0.0", true},
      {"3.0.9", "3.0.9", false},
      {"2.9.9", "2.9.9", false},
      {"3.1.10", "3.1.10", true},  // numbers, not text
      {"3.1.4\n", "3.1.4", false},
      {"  3.1.6\r\n", "3.1.6", true},
      {"3 1 6", "3.1.6", true},
      {"3..1.6", "3.1.6", true},
      {"3.1.6-beta and more", "3.1.6", true},
      {"4", "4.0.0", true},  // missing parts count as 0
      {"3.2", "3.2.0", true},
      {"3.1", "3.1.0", false},
      {"3.x.7", "3.0.0", false},  // the first part that fails, and all after it, count as 0
      {"<html>3.9.9</html>", "0.0.0", false},
      {"", "0.0.0", false},
      {"-4.0.0", "0.0.0", false},
      {"+4.0.0", "0.0.0", false},
      {"4294967295.0.0", "4294967295.0.0", true},
      {"4294967296.0.0", "0.0.0", false},  // beyond 32 bits
      {"3.4294967296.0", "3.0.0", false},
  };
  const VersionNumber ours = parseVersion(kProgramVersion);
  EXPECT_EQ(versionText(ours), "3.1.5");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    VersionNumber v = parseVersion(c.reply);
    EXPECT_EQ(versionText(v), c.read);
    EXPECT_EQ(isNewer(v, ours), c.newer);
  }
}

TEST(VersionNumber, EachPartDecidesOnlyWhenTheOnesBeforeAreEqual) {
  struct Case {
    VersionNumber a, b;
    bool newer;
  } cases[] = {
      {{4, 0, 0}, {3, 9, 9}, true},  {{3, 9, 9}, {4, 0, 0}, false}, {{3, 2, 0}, {3, 1, 9}, true},
      {{3, 1, 9}, {3, 2, 0}, false}, {{3, 1, 6}, {3, 1, 5}, true},  {{3, 1, 5}, {3, 1, 5}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(versionText(c.a) + " vs " + versionText(c.b));
    EXPECT_EQ(isNewer(c.a, c.b), c.newer);
  }
}

}  // namespace
