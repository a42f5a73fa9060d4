// Saving the settings where the file cannot be written: a full disk (a file size limit, which
// binds root too) and a directory the user may not write. The program goes on with the changed
// options, and the previous settings file stays whole.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "db/database_writer.h"
#include "listing/text_sinks.h"
#include "search/search.h"
#include "settings/settings_file.h"
#include "tests/support/child_process.h"
#include "tests/support/testutil.h"

namespace {

// Entries LION, LIONS, MANED and OAT with a handful of clues from several publishers and years.
std::vector<DatabaseRecord> smallRecords() {
  const struct {
    const char* entry;
    const char* clue;
    uint16_t uses;
    int16_t year;
    int8_t publisher;
  } rows[] = {
      {"LION", "Maned cat", 6, 2017, 0},       {"LION", "Pride member", 3, 2013, 9},
      {"LION", "King of beasts", 9, 2021, 2},  {"LION", "Big cat with a mane?", 1, 2006, 10},
      {"LIONS", "Pride members", 2, 2010, 11}, {"MANED", "Like a lion or a horse", 1, 2014, 12},
      {"OAT", "Grain", 8, 2003, 13},           {"OAT", "Horse feed", 2, 2019, 14},
  };
  std::vector<DatabaseRecord> records;
  for (const auto& r : rows) {
    DatabaseRecord d;
    d.entry = r.entry;
    d.clue = r.clue;
    d.useCount = r.uses;
    d.difficultySum = static_cast<uint16_t>(r.uses * 3);
    d.year = r.year;
    d.publisherIndex = r.publisher;
    records.push_back(std::move(d));
  }
  return records;
}

std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  return names;
}

// The settings a user had saved before the failing run.
UserSettings previousSettings() {
  UserSettings s;
  s.fontSize = 16;
  s.maxCluesPerWord = 25;
  return s;
}

// The option change the failing run makes.
void changeOptions(UserSettings& s) {
  s.maxCluesPerWord = 1;
  s.showTotalUsage = false;
}

// One run of the program against `settingsPath`: start from the file, list a word, change an
// option (which re-runs the query and saves). Returns the listing before and after the change.
// `beforeChange` runs once the file has been read, to set up the fault.
template <typename Fault>
std::string programRun(const std::string& settingsPath, Fault beforeChange) {
  Session session;
  testutil::loadRecords(session.db, smallRecords());
  loadSettings(session.settings, session.lastUpdateNotice, settingsPath);
  session.settingsPath = settingsPath;
  RecordingSink sink;
  session.sink = &sink;
  beforeChange();
  runQuery(session, "LION*");
  const std::string before = sink.text();
  changeOptions(session.settings);
  applySettings(session);
  return before + "\n----\n" + sink.text();
}

// The same listings from a run whose saves all succeed, for comparison.
std::string expectedListings() {
  testutil::TempDir elsewhere;
  const std::string path = elsewhere.file(kSettingsFileName);
  EXPECT_TRUE(saveSettings(previousSettings(), 7, path));
  const std::string listings = programRun(path, [] {});
  // The option change must show in the listing, or a run that lost it would pass unnoticed.
  const size_t split = listings.find("\n----\n");
  EXPECT_NE(listings.substr(0, split), listings.substr(split + 6));
  return listings;
}

class SettingsFault : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(saveSettings(previousSettings(), 7, path));
    previousBytes = testutil::readFile(path);
    ASSERT_EQ(previousBytes.size(), kSettingsFileSize);
  }

  testutil::TempDir dir;
  std::string path = dir.file(kSettingsFileName);
  std::string previousBytes;
};

TEST_F(SettingsFault, FullDiskKeepsThePreviousFileAndTheNewOptions) {
  const std::string expected = expectedListings();
  UserSettings changed = previousSettings();
  changeOptions(changed);
  testutil::TempDir reference;
  ASSERT_TRUE(saveSettings(changed, 7, reference.file("new.ini")));
  const std::string newBytes = testutil::readFile(reference.file("new.ini"));

  // Room for 0 to 179 bytes fails the 180-byte save at different points; 180 bytes is enough.
  for (rlim_t room : {rlim_t{0}, rlim_t{1}, rlim_t{100}, rlim_t{179}, rlim_t{180}}) {
    SCOPED_TRACE("file size limit " + std::to_string(room));
    testutil::writeFile(path, previousBytes);
    const testutil::ChildResult child = testutil::runInChild([&] {
      return programRun(path, [room] {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit;
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = room;
        setrlimit(RLIMIT_FSIZE, &limit);
      });
    });
    ASSERT_TRUE(child.exitedNormally);
    EXPECT_EQ(child.exitStatus, 0);
    EXPECT_EQ(child.output, expected);
    EXPECT_EQ(testutil::readFile(path), room < kSettingsFileSize ? previousBytes : newBytes);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{kSettingsFileName});
  }
}

TEST_F(SettingsFault, UnwritableDirectoryKeepsThePreviousFileAndTheNewOptions) {
  const std::string expected = expectedListings();
  // Root writes into any directory; the child gives up root for an unprivileged user first.
  // The outer directory must let that user in.
  ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
  const testutil::ChildResult child = testutil::runInChild([&] {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      return std::string("cannot drop root");
    const std::string listings = programRun(path, [] {});
    const bool saved = saveSettings(defaultSettings(), 0, path);
    return std::string(saved ? "saved" : "not saved") + "\n" + listings;
  });
  chmod(dir.path().c_str(), 0755);
  if (child.output == "cannot drop root") GTEST_SKIP() << "no unprivileged user to switch to";

  ASSERT_TRUE(child.exitedNormally);
  EXPECT_EQ(child.output, "not saved\n" + expected);
  EXPECT_EQ(testutil::readFile(path), previousBytes);
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{kSettingsFileName});
}

}  // namespace
