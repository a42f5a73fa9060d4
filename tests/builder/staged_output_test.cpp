#include "tools/builder/staged_output.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "tests/builder/build_helpers.h"
#include "tests/support/testutil.h"
#include "tools/builder/progress.h"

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

TEST(StagedOutput, WritesLargeFilesWhole) {
  testutil::TempDir tmp;
  std::string big(65u << 20, '\0');  // above the size written by several threads at once
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 2654435761u) >> 13);
  std::string error;
  StagedOutput staged;
  ASSERT_TRUE(staged.begin(tmp.file("db"), error)) << error;
  ASSERT_TRUE(staged.write("cluedata", big, error)) << error;
  ASSERT_TRUE(staged.commit(error)) << error;
  EXPECT_TRUE(testutil::readFile(tmp.file("db/cluedata")) == big);
}

TEST(StagedOutput, ATerminatedBuildRemovesItsTemporaryDirectory) {
  testutil::TempDir tmp;
  testutil::writeFile(tmp.file("cluedata"), "old");
  for (const std::string& target : {tmp.path(), tmp.file("new")}) {
    SCOPED_TRACE(target);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      StagedOutput staged;
      std::string error;
      std::string path;
      // Scratch files too: a build that runs short of memory writes records out to them.
      if (staged.begin(target, error) && staged.write("cluedata", "new", error) &&
          staged.scratch(path, error) >= 0 && staged.scratch(path, error) >= 0) {
        raise(SIGTERM);
      }
      _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(buildtest::listDir(tmp.path()), Names{"cluedata"});
    EXPECT_EQ(testutil::readFile(tmp.file("cluedata")), "old");
  }
}

TEST(Progress, ShowsBytesRateAndTimeLeft) {
  EXPECT_EQ(
      Progress::barText(250000000, 1000000000, 5000000, 2.0),
      "[#######-----------------------]  25%  250.0 MB / 1000.0 MB  2.50 M uses/s  0:06 left");
  EXPECT_EQ(Progress::barText(0, 0, 0, 0.0),
            "[##############################] 100%  0.0 MB / 0.0 MB  0.00 M uses/s");
}

}  // namespace
