#include "tools/build/staged_output.h"

#include <gtest/gtest.h>

#include "tests/build/build_helpers.h"
#include "tests/support/testutil.h"
#include "tools/build/progress.h"

namespace {

using Names = std::vector<std::string>;

TEST(StagedOutput, LeavesNothingBehindWhenNotCommitted) {
  testutil::TempDir tmp;
  std::string error;
  {
    StagedOutput staged;
    ASSERT_TRUE(staged.begin(tmp.file("new"), error)) << error;
    ASSERT_TRUE(staged.write("cluedata", "data", error)) << error;
    EXPECT_EQ(buildtest::listDir(tmp.path()).size(), 1u);  // the temporary directory
  }
  EXPECT_EQ(buildtest::listDir(tmp.path()), Names{});

  testutil::writeFile(tmp.file("cluedata"), "old");
  {
    StagedOutput staged;
    ASSERT_TRUE(staged.begin(tmp.path(), error)) << error;
    ASSERT_TRUE(staged.write("cluedata", "new", error)) << error;
  }
  EXPECT_EQ(buildtest::listDir(tmp.path()), Names{"cluedata"});
  EXPECT_EQ(testutil::readFile(tmp.file("cluedata")), "old");
}

TEST(StagedOutput, MovesEveryFileInOnCommit) {
  testutil::TempDir tmp;
  std::string error;
  StagedOutput fresh;
  ASSERT_TRUE(fresh.begin(tmp.file("a/b"), error)) << error;
  ASSERT_TRUE(fresh.write("one", "1", error) && fresh.write("two", "2", error)) << error;
  ASSERT_TRUE(fresh.commit(error)) << error;
  EXPECT_EQ(buildtest::listDir(tmp.file("a")), Names{"b"});
  EXPECT_EQ(buildtest::listDir(tmp.file("a/b")), (Names{"one", "two"}));

  testutil::writeFile(tmp.file("a/b/other"), "kept");
  StagedOutput again;
  ASSERT_TRUE(again.begin(tmp.file("a/b"), error)) << error;
  ASSERT_TRUE(again.write("two", "2b", error)) << error;
  ASSERT_TRUE(again.commit(error)) << error;
  EXPECT_EQ(buildtest::listDir(tmp.file("a/b")), (Names{"one", "other", "two"}));
  EXPECT_EQ(testutil::readFile(tmp.file("a/b/two")), "2b");
  EXPECT_EQ(testutil::readFile(tmp.file("a/b/other")), "kept");
}

TEST(Progress, ShowsBytesRateAndTimeLeft) {
  EXPECT_EQ(Progress::barText(250000000, 1000000000, 5000000, 2.0),
            "[#######-----------------------]  25%  250.0 MB / 1000.0 MB  2.50 M uses/s  0:06 left");
  EXPECT_EQ(Progress::barText(0, 0, 0, 0.0),
            "[##############################] 100%  0.0 MB / 0.0 MB  0.00 M uses/s");
}

}  // namespace
