#include "db/commit_journal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/testutil.h"

namespace {

namespace cj = commit_journal;

const std::string kStaging = std::string(cj::kStagingPrefix) + "abc123";

cj::Journal sampleJournal(bool forward) {
  cj::Journal j;
  j.id = "00ff-42";
  j.staging = kStaging;
  j.forward = forward;
  j.files = {{"cluedata", true}, {"clueptrs", true}, {"netdata", false}};
  return j;
}

TEST(CommitJournal, ReadsWhatItWritesAndRejectsAnythingElse) {
  for (bool forward : {true, false}) {
    const cj::Journal j = sampleJournal(forward);
    const std::string text = cj::formatJournal(j);
    cj::Journal back;
    ASSERT_TRUE(cj::parseJournal(text, back)) << text;
    EXPECT_EQ(back.id, j.id);
    EXPECT_EQ(back.staging, j.staging);
    EXPECT_EQ(back.forward, forward);
    ASSERT_EQ(back.files.size(), 3u);
    EXPECT_EQ(back.files[2].name, "netdata");
    EXPECT_FALSE(back.files[2].replaces);
    EXPECT_TRUE(back.files[0].replaces);
  }
  const std::string good = cj::formatJournal(sampleJournal(true));
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const std::vector<std::string> bad = {
      "",
      good.substr(0, good.size() - 1),  // cut inside the last line
      replaced("journal 1", "journal 2"),
      replaced("id 00ff-42", "id "),
      replaced("staging " + kStaging, "staging other-dir"),
      replaced("staging " + kStaging, "staging " + kStaging + "/x"),
      replaced("direction forward", "direction sideways"),
      replaced("replace cluedata", "replace ../cluedata"),
      replaced("replace cluedata", "replace .."),
      replaced("add netdata", "remove netdata"),
      replaced("add netdata", "add "),
      replaced("add netdata", "add clueptrs"),
  };
  for (const std::string& text : bad) {
    cj::Journal j;
    EXPECT_FALSE(cj::parseJournal(text, j)) << text;
  }
}

// The directory in the middle of a commit of new clueptrs and cluedata (and a first netdata):
// which file a reader takes for each name, moving forward and moving back.
TEST(CommitJournal, ReadersFindEachFileWhereTheCommitHasPutIt) {
  testutil::TempDir dir;
  const std::string staging = dir.file(kStaging);
  ASSERT_EQ(mkdir(staging.c_str(), 0777), 0);
  const auto put = [&](const std::string& path, const std::string& bytes) {
    testutil::writeFile(path, bytes);
  };
  const auto readAll = [&]() {
    const std::vector<int> fds =
        cj::openConsistent(dir.path(), {"clueptrs", "cluedata", "netdata"});
    std::vector<std::string> seen;
    for (int fd : fds) {
      std::string bytes(64, '\0');
      const ssize_t n = fd >= 0 ? pread(fd, bytes.data(), bytes.size(), 0) : -1;
      seen.push_back(n < 0 ? "-" : bytes.substr(0, static_cast<size_t>(n)));
      if (fd >= 0) close(fd);
    }
    return seen;
  };
  // No journal: the directory's own files.
  put(dir.file("clueptrs"), "old ptrs");
  put(dir.file("cluedata"), "old data");
  EXPECT_EQ(readAll(), (std::vector<std::string>{"old ptrs", "old data", "-"}));

  // Forward: cluedata moved in (its old one kept), clueptrs and netdata still staged.
  put(dir.file(cj::kJournalName), cj::formatJournal(sampleJournal(true)));
  put(staging + "/" + cj::kOldPrefix + "cluedata", "old data");
  put(dir.file("cluedata"), "new data");
  put(staging + "/clueptrs", "new ptrs");
  put(staging + "/netdata", "new hits");
  EXPECT_EQ(readAll(), (std::vector<std::string>{"new ptrs", "new data", "new hits"}));

  // Back: the same directory, undoing: the kept old cluedata, the old clueptrs in place, and
  // no netdata, which the commit would have added.
  put(dir.file(cj::kJournalName), cj::formatJournal(sampleJournal(false)));
  put(dir.file("netdata"), "new hits");
  EXPECT_EQ(readAll(), (std::vector<std::string>{"old ptrs", "old data", "-"}));

  // A journal that cannot be read counts as none.
  put(dir.file(cj::kJournalName), "garbage");
  EXPECT_EQ(readAll(), (std::vector<std::string>{"old ptrs", "new data", "new hits"}));
}

TEST(CommitJournal, OnlyRegularFilesAreOpened) {
  testutil::TempDir dir;
  ASSERT_EQ(mkfifo(dir.file("clueptrs").c_str(), 0666), 0);
  ASSERT_EQ(mkdir(dir.file("cluedata").c_str(), 0777), 0);
  const std::vector<int> fds = cj::openConsistent(dir.path(), {"clueptrs", "cluedata"});
  EXPECT_EQ(fds, (std::vector<int>{-1, -1}));
}

}  // namespace
