#include "settings/settings_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/support/testutil.h"

namespace {

// Builds the bytes by shifting, so the result does not depend on the host's byte order: 168
// becomes a8 00 00 00. The unsigned cast keeps the shifts plain for negative values.
std::string le32(int32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
  return s;
}

// Uses at(), so a file that is too short throws instead of being read past its end. The inner cast
// to unsigned char stops a byte of 0x80 or more from filling the higher bits with ones.
int64_t readLE(const std::string& bytes, size_t offset, size_t size) {
  uint64_t v = 0;
  for (size_t i = 0; i < size; ++i)
    v |= static_cast<uint64_t>(static_cast<unsigned char>(bytes.at(offset + i))) << (8 * i);
  // Four-byte fields are signed: without this, a stored -7 would come back as 4294967289. One- and
  // two-byte fields stay unsigned.
  if (size == 4) return static_cast<int32_t>(v);
  return static_cast<int64_t>(v);
}

// The record as raw host bytes, for comparing two records whole (it has no padding).
std::string recordBytes(const UserSettings& s) {
  return std::string(reinterpret_cast<const char*>(&s), sizeof s);
}

// The order of a directory listing is unspecified, so a caller expecting several names must sort
// them.
std::vector<std::string> entriesOf(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  return names;
}

class SettingsFile : public ::testing::Test {
 protected:
  testutil::TempDir dir;
  // Built from dir, which must therefore stay declared above it: members are initialised in the
  // order of their declaration.
  std::string path = dir.file(kSettingsFileName);

  // A record that differs from the defaults everywhere the loader may touch.
  static UserSettings unselected() {
    UserSettings s;
    for (auto& f : s.publisherSelected) f = false;
    return s;
  }
};

TEST_F(SettingsFile, MissingFileGivesDefaultsAndSaveWritesTheImage) {
  // Starts away from the defaults, so a loader that left the record alone when the file is missing
  // would fail the comparison.
  UserSettings s = unselected();
  int64_t notice = 0;
  loadSettings(s, notice, path);
  EXPECT_EQ(recordBytes(s), recordBytes(defaultSettings()));
  EXPECT_EQ(notice, 0);

  ASSERT_TRUE(saveSettings(s, notice, path));
  const std::string bytes = testutil::readFile(path);
  ASSERT_EQ(bytes.size(), kSettingsFileSize);
  EXPECT_EQ(readLE(bytes, 0, 8), 0);
  EXPECT_EQ(readLE(bytes, 8, 4), 168);
}

// The record is complete and only its stated length, 167, is off by one, so it is the length field
// that makes the loader refuse it. The notice stands before it and is taken: bytes 01 to 08 read
// as 0x0807060504030201.
TEST_F(SettingsFile, WrongLengthKeepsDefaultsButTakesTheNotice) {
  std::string bytes = std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8) + le32(167);
  bytes += std::string(168, '\x00');  // would clear every flag if it were read
  testutil::writeFile(path, bytes);

  UserSettings s = unselected();
  int64_t notice = 0;
  loadSettings(s, notice, path);
  EXPECT_EQ(notice, 0x0807060504030201);
  EXPECT_EQ(recordBytes(s), recordBytes(defaultSettings()));
}

TEST_F(SettingsFile, ShortFileReplacesOnlyTheBytesPresent) {
  UserSettings changed;
  // This field fills file offsets 36 to 39 and rareFirst is the byte at 40, so a file of 12 + 29 =
  // 41 bytes ends exactly after both.
  changed.maxCluesPerWord = 50;
  changed.rareFirst = false;
  changed.fontSize = 20;
  changed.publisherColor[17] = 2;
  ASSERT_TRUE(saveSettings(changed, 0x1122334455667788, path));
  const std::string full = testutil::readFile(path);
  ASSERT_EQ(full.size(), kSettingsFileSize);

  const struct {
    size_t length;
    int64_t notice;
    bool recordRead;
  } cases[] = {
      {0, -1, false},  // empty file: nothing taken
      {3, static_cast<int64_t>(0xffffffffff667788),
       false},  // the bytes present replace the low ones
      {8, 0x1122334455667788, false},
      {11, 0x1122334455667788, false},      // ends inside the length
      {12, 0x1122334455667788, false},      // the record starts, but has no bytes
      {12 + 29, 0x1122334455667788, true},  // through maxCluesPerWord and rareFirst
      {12 + 100, 0x1122334455667788, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("file of " + std::to_string(c.length) + " bytes");
    testutil::writeFile(path, full.substr(0, c.length));
    UserSettings s;
    // All bits set, so the bytes a short file did not supply show up as ff in the result.
    int64_t notice = -1;
    loadSettings(s, notice, path);
    EXPECT_EQ(notice, c.notice);
    EXPECT_EQ(s.maxCluesPerWord, c.recordRead ? 50 : -1);
    EXPECT_EQ(bool(s.rareFirst), !c.recordRead);
    // fontSize (file offset 104) and the last colour lie beyond every short file.
    EXPECT_EQ(s.fontSize, c.length > 107 ? 20 : 12);
    // The longest file here has 112 bytes: fontSize at 104 to 107 lies inside it and is read as
    // 20, while this colour at 176 keeps its default.
    EXPECT_EQ(s.publisherColor[17], 0);
  }
}

TEST_F(SettingsFile, RoundTripKeepsEveryByte) {
  std::mt19937 rng(7);
  std::string image(168, '\0');
  for (auto& b : image) b = static_cast<char>(rng());
  // The offsets are those in the file; taking off the 12 header bytes gives the place in the
  // record.
  image[46 - 12] = '\x5a';  // reserved
  image[47 - 12] = '\xa5';
  image[40 - 12] = '\x02';  // a flag byte that is neither 0 nor 1
  const std::string original =
      std::string("\xff\xee\xdd\xcc\xbb\xaa\x99\x88", 8) + le32(168) + image;
  testutil::writeFile(path, original);

  UserSettings s;
  int64_t notice = 0;
  loadSettings(s, notice, path);
  EXPECT_TRUE(s.rareFirst);
  // A flag keeps the byte it was loaded with and merely reads as true when it is not zero.
  // Reducing it to 0 or 1 would change the file on the next save.
  EXPECT_EQ(s.rareFirst.value, 2);
  EXPECT_EQ(s.reserved[0], 0x5a);

  const std::string again = dir.file("again.ini");
  ASSERT_TRUE(saveSettings(s, notice, again));
  EXPECT_EQ(testutil::readFile(again), original);
}

// The values checked include untouched neighbours, such as the flags at 53 and 70, so a field that
// is shifted or too wide is noticed as well.
TEST_F(SettingsFile, FieldsLieAtTheirFileOffsets) {
  UserSettings s;
  s.sortOrder[0] = Trickiness;
  s.sortOrder[5] = -7;
  s.maxCluesPerWord = 100;
  s.trickyFirst = false;
  s.targetDay = 6;
  s.publisherSelected[0] = false;
  s.publisherSelected[17] = false;
  s.favoritePublishers[3] = false;
  s.showDifficulty = false;
  s.showTotalUsage = false;
  s.singlePublisher = true;
  s.currentPublisher = 16;
  s.minYear = 2005;
  s.fontSize = 14;
  s.publisherColor[0] = Orange;
  // Four different bytes, so a wrong byte order cannot go unseen.
  s.publisherColor[17] = 0x01020304;
  ASSERT_TRUE(saveSettings(s, -2, path));
  const std::string bytes = testutil::readFile(path);
  ASSERT_EQ(bytes.size(), kSettingsFileSize);

  // Offsets of array elements follow from their start: sortOrder[5] is at 12 + 5 * 4 = 32,
  // favoritePublishers[3] at 70 + 3 = 73, and publisherColor[17] at 108 + 17 * 4 = 176, whose end
  // is the end of the file at 180.
  const struct {
    size_t offset;
    size_t size;
    int64_t value;
  } fields[] = {
      {0, 8, -2},   {8, 4, 168},      {12, 4, Trickiness}, {32, 4, -7},          {36, 4, 100},
      {40, 1, 1},   {45, 1, 0},       {46, 2, 0},          {48, 4, 6},           {52, 1, 0},
      {53, 1, 1},   {69, 1, 0},       {70, 1, 1},          {73, 1, 0},           {88, 1, 0},
      {89, 1, 1},   {94, 1, 0},       {95, 1, 1},          {96, 4, 16},          {100, 4, 2005},
      {104, 4, 14}, {108, 4, Orange}, {112, 4, 0},         {176, 4, 0x01020304},
  };
  for (const auto& f : fields) {
    SCOPED_TRACE("offset " + std::to_string(f.offset));
    EXPECT_EQ(readLE(bytes, f.offset, f.size), f.value);
  }
}

// Writing over the old file in place without cutting it would leave 320 of its 500 bytes behind
// the new 180.
TEST_F(SettingsFile, SaveReplacesALongerFileWhole) {
  testutil::writeFile(path, std::string(500, 'x'));
  ASSERT_TRUE(saveSettings(defaultSettings(), 5, path));
  const std::string bytes = testutil::readFile(path);
  EXPECT_EQ(bytes.size(), kSettingsFileSize);
  EXPECT_EQ(readLE(bytes, 0, 8), 5);
  EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{kSettingsFileName});
}

TEST_F(SettingsFile, FailedSaveLeavesTheOldFileAndNoTemporary) {
  const std::string old = "previous content";
  testutil::writeFile(path, old);

  // A file size limit makes the write itself fail part way, even for root.
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  // Less than the 180 bytes of a save. Only the soft limit is lowered, since a process without
  // privileges could not raise the hard one again.
  small.rlim_cur = 100;
  // By default this signal ends the process; when it is ignored, the write returns an error that
  // saveSettings can report.
  auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved100 = saveSettings(defaultSettings(), 1, path);
  // Restored before anything else is done, as the limit holds for every file this process writes,
  // the test's own output included.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(saved100);
  EXPECT_EQ(testutil::readFile(path), old);
  EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{kSettingsFileName});
}

TEST_F(SettingsFile, SaveRemovesTheTemporariesOfKilledSaves) {
  // A child killed in the middle of a save would leave its temporary; one that has ended has
  // a PID that names no process now.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // _exit skips the exit handlers and the flushing of buffers copied from the parent, which could
  // print test output twice.
  if (child == 0) _exit(0);
  // Until it is waited for, an ended child still occupies its PID and would look like a living
  // process.
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  const std::string dead = path + ".tmp-" + std::to_string(child);
  // The parent of this process is still running, so its temporary may belong to a save under way
  // and must be kept.
  const std::string live = path + ".tmp-" + std::to_string(getppid());
  // Near misses that must survive: no PID at all, a PID followed by a letter, and a different file
  // name in front.
  const std::string others[] = {path + ".tmp-", path + ".tmp-12x", dir.file("other.tmp-1")};
  testutil::writeFile(dead, "half");
  testutil::writeFile(live, "under way");
  for (const auto& other : others) testutil::writeFile(other, "not ours");
  ASSERT_TRUE(saveSettings(defaultSettings(), 1, path));
  std::vector<std::string> expected = {
      kSettingsFileName, std::string(kSettingsFileName) + ".tmp-" + std::to_string(getppid()),
      std::string(kSettingsFileName) + ".tmp-", std::string(kSettingsFileName) + ".tmp-12x",
      "other.tmp-1"};
  std::vector<std::string> entries = entriesOf(dir.path());
  std::sort(entries.begin(), entries.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(entries, expected);
}

TEST_F(SettingsFile, SaveIntoAnUnwritableDirectoryReportsFailure) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
  testutil::writeFile(path, "previous content");
  // Without write permission no new file can be created in the directory, though the old one in it
  // could still be opened for writing.
  ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
  const bool saved = saveSettings(defaultSettings(), 1, path);
  // Given back at once, because entries cannot be deleted from a directory that is not writable.
  chmod(dir.path().c_str(), 0755);
  EXPECT_FALSE(saved);
  EXPECT_EQ(testutil::readFile(path), "previous content");
  EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{kSettingsFileName});
}

// The missing directories must not be created along the way either, so the fixture's directory
// stays empty.
TEST_F(SettingsFile, SaveIntoAMissingDirectoryReportsFailure) {
  EXPECT_FALSE(saveSettings(defaultSettings(), 0,
                            dir.file("no/such/dir/" + std::string(kSettingsFileName))));
  EXPECT_TRUE(entriesOf(dir.path()).empty());
}

// A failed save leaves errno saying why, not what the clean-up after it last did: the window
// shows that reason.
TEST_F(SettingsFile, FailedSaveLeavesItsReasonInErrno) {
  const std::string inMissingDir = dir.file("no/such/dir/" + std::string(kSettingsFileName));
  std::filesystem::create_directories(dir.file("taken/" + std::string(kSettingsFileName) + "/x"));
  const std::string overADirectory = dir.file("taken/" + std::string(kSettingsFileName));
  // Beside it, the temporary of a save whose process is gone, which the clean-up removes.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(0);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  testutil::writeFile(overADirectory + ".tmp-" + std::to_string(child), "half");
  const struct {
    const char* failure;
    std::string path;
    rlim_t sizeLimit;  // RLIM_INFINITY: the limit the test runs with
    int error;
  } cases[] = {
      {"no such directory", inMissingDir, RLIM_INFINITY, ENOENT},
      {"a directory in the file's place", overADirectory, RLIM_INFINITY, EISDIR},
      {"the write cut short", path, 100, EFBIG},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failure);
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit limit = saved;
    if (c.sizeLimit != RLIM_INFINITY) limit.rlim_cur = c.sizeLimit;
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    errno = 0;
    const bool ok = saveSettings(defaultSettings(), 1, c.path);
    const int error = errno;
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, c.error) << std::strerror(error);
  }
}

TEST_F(SettingsFile, DefaultPathIsTheCurrentDirectory) {
  testutil::inDirectory(dir.path(), [] {
    UserSettings s;
    s.fontSize = 16;
    // A failed ASSERT leaves just the lambda; the check after it still runs.
    ASSERT_TRUE(saveSettings(s, 9));
    UserSettings loaded;
    int64_t notice = 0;
    loadSettings(loaded, notice);
    EXPECT_EQ(loaded.fontSize, 16);
    EXPECT_EQ(notice, 9);
  });
  // Reading through the fixture's full path shows where the file went, which a matching save and
  // load alone would not.
  EXPECT_EQ(testutil::readFile(path).size(), kSettingsFileSize);
}

}  // namespace
