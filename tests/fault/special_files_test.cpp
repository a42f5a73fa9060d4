// Special files where the programs read a file: a FIFO (no writer ever comes), a character
// device (/dev/zero never ends), a directory. Settings, theme groups and hit counts take each as
// missing; the database files name it. Each case runs in a child process with a time limit and
// a memory limit, so that a read that blocks or grows without end fails the case.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "db/clue_database.h"
#include "db/database_files.h"
#include "db/database_writer.h"
#include "db/hit_counts.h"
#include "db/theme_groups.h"
#include "settings/settings_file.h"
#include "tests/support/child_process.h"
#include "tests/support/testutil.h"

namespace {

namespace fs = std::filesystem;

// Runs `fn` in a child that SIGALRM ends after 10 seconds, with 1 GiB of address space at most
// (not under AddressSanitizer, whose shadow memory alone reserves terabytes of it).
testutil::ChildResult limited(const std::function<std::string()>& fn) {
  return testutil::runInChild([&] {
    alarm(10);
    if (!testutil::kAddressSanitizer) {
      const struct rlimit memory = {rlim_t{1} << 30, rlim_t{1} << 30};
      setrlimit(RLIMIT_AS, &memory);
    }
    return fn();
  });
}

struct Special {
  const char* kind;
  std::function<void(const std::string&)> make;
};

const Special kSpecials[] = {
    {"a FIFO", [](const std::string& p) { mkfifo(p.c_str(), 0600); }},
    {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
    {"a link to /dev/null", [](const std::string& p) { fs::create_symlink("/dev/null", p); }},
    {"a directory", [](const std::string& p) { fs::create_directory(p); }},
};

TEST(SpecialFiles, SettingsThemeGroupsAndHitCountsTakeThemAsMissing) {
  for (const Special& s : kSpecials) {
    SCOPED_TRACE(s.kind);
    testutil::TempDir dir;
    const std::string path = dir.file("file");
    s.make(path);
    const testutil::ChildResult r = limited([&] {
      std::string seen;
      UserSettings settings = defaultSettings();
      settings.fontSize = 77;
      int64_t notice = 5;
      loadSettings(settings, notice, path);
      if (settings.fontSize != 77 || notice != 5) seen += "settings read; ";
      const ThemeGroups groups = readThemeGroups(path);
      if (!groups.groupsOfWord.empty() || !groups.wordsOfGroup.empty()) seen += "groups read; ";
      if (lookupHits(path, "ALPHA").googleHits != -1.0) seen += "hits found; ";
      return seen.empty() ? std::string("missing") : seen;
    });
    EXPECT_TRUE(r.exitedNormally) << "blocked or ran out of memory";
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.output, "missing");
  }
}

TEST(SpecialFiles, DatabaseFilesAreNamedAsNotRegular) {
  const EncodedDatabase files = encodeDatabase(
      layoutDatabase({testutil::TestRecord("OREO", "Cookie"), testutil::TestRecord("ERA", "Age")}));
  for (const char* name : {"clueptrs", "cluedata"}) {
    for (const Special& s : kSpecials) {
      SCOPED_TRACE(std::string(name) + " " + s.kind);
      testutil::TempDir dir;
      ASSERT_TRUE(writeDatabaseFiles(dir.path(), files));
      fs::remove(dir.file(name));
      s.make(dir.file(name));
      const testutil::ChildResult r = limited([&] {
        ClueDatabase db;
        LoadStatus status;
        testutil::inDirectory(dir.path(), [&] { status = loadDatabase(db, dir.path()); });
        return loadFailureLine(status, "wordlode-query");
      });
      EXPECT_TRUE(r.exitedNormally) << "blocked or ran out of memory";
      const std::string path = dir.file(name);
      EXPECT_EQ(r.output,
                std::string(name) == "clueptrs"
                    ? "cannot find clueptrs from dir " + dir.path() + " and adjfile " + path + "\n"
                    : "wordlode-query: " + path + ": not a regular file\n");
    }
  }
}

TEST(SpecialFiles, ThemeGroupsOfTheCurrentDirectoryLinkedToDevZeroLoadNothing) {
  testutil::TempDir dir;
  ASSERT_TRUE(writeDatabaseFiles(
      dir.path(), encodeDatabase(layoutDatabase({testutil::TestRecord("OREO", "Cookie")}))));
  fs::create_symlink("/dev/zero", dir.file("longs"));
  const testutil::ChildResult r = limited([&] {
    ClueDatabase db;
    LoadStatus status;
    testutil::inDirectory(dir.path(), [&] { status = loadDatabase(db, ""); });
    return std::string(status.ok() ? "loaded " : "failed ") +
           std::to_string(db.themeGroups().groupCount());
  });
  EXPECT_TRUE(r.exitedNormally) << "blocked or ran out of memory";
  EXPECT_EQ(r.output, "loaded 0");
}

}  // namespace
