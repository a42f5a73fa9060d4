// The window program and a database that does not load or changes under it: a `cluedata`
// missing, cut short, a FIFO or from another database ends the program with the loader's line
// and status 1 (the real program, as a child with a time limit); a `cluedata` changed in place
// while the window runs leaves one line in the result area and nothing more is read from it; a
// block found damaged when first read leaves one line and reads as absent.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

#include "app/message_box.h"
#include "app/my_frame.h"
#include "app/startup.h"
#include "base/wire.h"
#include "db/clue_entry.h"
#include "db/database_files.h"
#include "db/load_status.h"
#include "search/search.h"
#include "settings/settings_file.h"
#include "tests/app/child_program.h"
#include "tests/app/startup_probe.h"
#include "tests/app/window_helpers.h"
#include "tests/support/testutil.h"

namespace {

namespace fs = std::filesystem;

// Runs the program in `dir` on the data directory `data`, killed after 20 seconds, closing the
// message box it shows, and gives its exit status (-1 when killed), the number of boxes closed
// and what it wrote to standard error.
int runWindow(const std::string& dir, const std::string& data, std::string* err,
              int* boxes = nullptr) {
  const std::string errFile = dir + "/stderr.txt";
  const std::string cmd = "cd '" + dir + "' && timeout -s KILL 20 '" WORDLODE_BINARY "' '" + data +
                          "' 2>'" + errFile + "' >/dev/null </dev/null";
  const ChildOutcome child = runClosingBoxes(cmd, "wordlode");
  *err = testutil::readFile(errFile);
  if (boxes) *boxes = child.boxesClosed;
  const int status = child.status;
  return WIFEXITED(status) && WEXITSTATUS(status) != 137 ? WEXITSTATUS(status) : -1;
}

TEST(LoadFailure, DamagedDataEndsTheProgramWithTheLoadersLine) {
  testutil::TempDir dir;
  // A recent notice time keeps the child from asking the update server.
  ASSERT_TRUE(saveSettings(defaultSettings(), static_cast<int64_t>(std::time(nullptr)),
                           dir.file(kSettingsFileName)));
  const EncodedDatabase sound =
      encodeDatabase(layoutDatabase(windowtest::testRecords(), LayoutOptions{4}));
  const EncodedDatabase other = encodeDatabase(
      layoutDatabase({testutil::TestRecord("OTHER", "Another database's clue")}, LayoutOptions{4}));
  const std::string data = dir.file("db");
  const std::string cluedata = data + "/cluedata";
  const struct {
    const char* damage;
    std::function<void()> apply;
    std::string line;
  } cases[] = {
      {"missing", [&] { fs::remove(cluedata); }, "no such file"},
      {"cut to 60 bytes", [&] { testutil::writeFile(cluedata, sound.cluedata.substr(0, 60)); },
       "truncated at byte 60"},
      {"a FIFO",
       [&] {
         fs::remove(cluedata);
         mkfifo(cluedata.c_str(), 0600);
       },
       "not a regular file"},
      {"from another database", [&] { testutil::writeFile(cluedata, other.cluedata); },
       "damaged database"},
      {"empty", [&] { testutil::writeFile(cluedata, ""); }, "truncated at byte 0"},
      {"a directory",
       [&] {
         fs::remove(cluedata);
         fs::create_directory(cluedata);
       },
       "not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damage);
    fs::remove_all(data);
    fs::create_directory(data);
    ASSERT_TRUE(writeDatabaseFiles(data, sound));
    c.apply();
    std::string err;
    int boxes = 0;
    EXPECT_EQ(runWindow(dir.path(), data, &err, &boxes), 1) << err;
    EXPECT_NE(err.find("wordlode: " + cluedata + ": " + c.line), std::string::npos) << err;
    EXPECT_EQ(boxes, 1) << "the window must say why before it goes";
  }
}

// What the box says: the loader's line and how a database is made, as an error; standard error
// gets the line alone.
TEST(LoadFailure, MessageBoxHoldsTheCauseAndTheHint) {
  testutil::TempDir dir;
  LoadStatus status = loadProblem(LoadCause::Truncated, DatabaseFile::Data, "", 60);
  status.dir = dir.path();
  status.path = dir.file("caf\xc3\xa9/cluedata");
  wxString message, caption;
  long style = 0;
  setMessageBoxHook([&](const wxString& m, const wxString& c, long s) {
    message = m;
    caption = c;
    style = s;
    return wxOK;
  });
  const std::string errFile = dir.file("stderr.txt");
  std::fflush(stderr);
  const int savedErr = dup(2);
  const int errFd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(errFd, 0);
  dup2(errFd, 2);
  close(errFd);
  reportLoadFailure(&windowtest::mainFrame(), status);
  dup2(savedErr, 2);
  close(savedErr);
  setMessageBoxHook(nullptr);

  const std::string line = "wordlode: " + status.path + ": truncated at byte 60\n";
  EXPECT_EQ(testutil::readFile(errFile), line);
  EXPECT_EQ(caption, "wordlode");
  EXPECT_TRUE(style & wxICON_ERROR);
  EXPECT_EQ(message,
            wxString::FromUTF8(line + "\n" + loadFailureHint("wordlode")).BeforeLast('\n'));
  EXPECT_NE(message.Find(wxString::FromUTF8("caf\xc3\xa9/cluedata: truncated at byte 60")),
            wxNOT_FOUND)
      << message;
  EXPECT_NE(message.Find("wordlode-build --help"), wxNOT_FOUND) << message;
}

TEST(LoadFailure, DataChangedInPlaceIsLoggedOnceAndNothingMoreIsRead) {
  testutil::TempDir copy;
  const std::string original = pathBytes(startupProbe().dataDir.ToStdWstring());
  for (const char* name : {"clueptrs", "cluedata"}) {
    fs::copy_file(original + "/" + name, copy.file(name));
  }
  Session& session = windowtest::session();
  ASSERT_TRUE(loadDatabase(session.db, copy.path()).ok());
  logReadFaults(session.db, copy.file("cluedata"));
  wxTextCtrl& result = *windowtest::resultCtrl();

  // CAFE's entry block is read, then the file is rewritten in place.
  windowtest::submit("cafe");
  wxTheApp->ProcessPendingEvents();
  const wxString cafe = result.GetValue();
  ASSERT_NE(cafe.Find("CAFE"), wxNOT_FOUND) << cafe;
  const uint64_t reads = session.db.blockReads();
  const std::string zeros(fs::file_size(copy.file("cluedata")), '\0');
  const int fd = open(copy.file("cluedata").c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, zeros.data(), zeros.size(), 0), static_cast<ssize_t>(zeros.size()));
  close(fd);
  // A write in the same clock tick as the file's creation can leave its time as it was.
  const struct timespec later[2] = {{0, UTIME_OMIT}, {std::time(nullptr) + 100, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, copy.file("cluedata").c_str(), later, 0), 0);

  // ODDTEXT lies in a block not read before: the change is noticed, the block reads as absent.
  const wxString message =
      "wordlode: " + wxString::FromUTF8(copy.file("cluedata")) + " changed while it was read";
  windowtest::submit("oddtext");
  wxTheApp->ProcessPendingEvents();
  const wxString after = result.GetValue();
  EXPECT_TRUE(session.db.dataChanged());
  EXPECT_EQ(session.db.blockReads(), reads);
  EXPECT_NE(after.Find(message), wxNOT_FOUND) << after;
  EXPECT_EQ(after.Find("Plain clue"), wxNOT_FOUND) << after;
  // What was read stays; the message came once.
  windowtest::submit("cafe");
  wxTheApp->ProcessPendingEvents();
  EXPECT_EQ(result.GetValue(), cafe);

  ASSERT_TRUE(loadDatabase(session.db, original).ok());
  logReadFaults(session.db, original + "/cluedata");
  windowtest::resetWindow();
}

TEST(LoadFailure, ADamagedBlockIsLoggedOnceAndReadsAsAbsent) {
  testutil::TempDir copy;
  DatabaseLayout layout = layoutDatabase(windowtest::testRecords(), LayoutOptions{4});
  // The index sends the last block to the first block's records.
  ASSERT_EQ(layout.entryBlocks.back().key, "ODDTEXT");
  layout.entryBlocks.back().firstRecord = 0;
  ASSERT_TRUE(writeDatabaseFiles(copy.path(), encodeDatabase(layout)));
  Session& session = windowtest::session();
  ASSERT_TRUE(loadDatabase(session.db, copy.path()).ok());
  logReadFaults(session.db, copy.file("cluedata"));
  wxTextCtrl& result = *windowtest::resultCtrl();

  const wxString message = "wordlode: " + wxString::FromUTF8(copy.file("cluedata")) +
                           ": damaged database, clueptrs and cluedata do not belong together "
                           "(entry block " +
                           wxString::Format("%zu", layout.entryBlocks.size()) + " at byte ";
  windowtest::submit("oddtext");
  wxTheApp->ProcessPendingEvents();
  const wxString odd = result.GetValue();
  EXPECT_NE(odd.Find(message), wxNOT_FOUND) << odd;
  EXPECT_EQ(odd.Find("Plain clue"), wxNOT_FOUND) << odd;
  EXPECT_EQ(odd.find(message), odd.rfind(message)) << odd;
  // The other blocks read as before, and the damaged one is not read again.
  windowtest::submit("cafe");
  wxTheApp->ProcessPendingEvents();
  EXPECT_NE(result.GetValue().Find("au lait"), wxNOT_FOUND) << result.GetValue();
  EXPECT_EQ(result.GetValue().Find("damaged"), wxNOT_FOUND) << result.GetValue();
  windowtest::submit("oddtext");
  wxTheApp->ProcessPendingEvents();
  EXPECT_EQ(result.GetValue().Find("damaged"), wxNOT_FOUND) << result.GetValue();
  EXPECT_EQ(session.db.readFault().cause, LoadCause::Mismatched);

  const std::string original = pathBytes(startupProbe().dataDir.ToStdWstring());
  ASSERT_TRUE(loadDatabase(session.db, original).ok());
  logReadFaults(session.db, original + "/cluedata");
  windowtest::resetWindow();
}

// The index's clue blocks past a cut in the clue section start where records now lie, as a
// faulty build leaves them: the one read reports it, its clues are left out, the others list.
TEST(LoadFailure, AClueBlockOutOfPlaceIsLoggedOnceAndReadsAsAbsent) {
  std::vector<DatabaseRecord> records = windowtest::testRecords();
  for (int c = 0; c < 2600; ++c) {
    records.push_back(testutil::TestRecord("ZZCLUES", "Z clue " + std::to_string(1000 + c))
                          .year(static_cast<int16_t>(1990 + c % 30)));
  }
  const DatabaseLayout layout = layoutDatabase(records, LayoutOptions{4});
  ASSERT_EQ((layout.clueTexts.size() + kClueBlockSize - 1) / kClueBlockSize, 3u);
  const auto rank = [&](const std::string& text) {
    return std::find(layout.clueTexts.begin(), layout.clueTexts.end(), text) -
           layout.clueTexts.begin();
  };
  const std::string kept = "Z clue 1100", lost = "Z clue 3500";
  ASSERT_LT(rank(kept), 1000);
  ASSERT_GE(rank(lost), 2000);
  EncodedDatabase files = encodeDatabase(layout);
  files.clueoffsets.clear();
  files.keyindex.clear();
  // Where clue block 3 and the records start, read from the index.
  std::string& index = files.clueptrs;
  const auto le32At = [&](size_t at) {
    return wire::le32(reinterpret_cast<const unsigned char*>(index.data() + at));
  };
  const size_t clueBlocksAt = 12 + 4 * size_t{le32At(8)} + 4;
  const uint32_t third = le32At(clueBlocksAt + 8);
  const size_t entryBlocksAt = clueBlocksAt + 4 * 3 + 4;
  const uint32_t records0 =
      le32At(entryBlocksAt + 1 + static_cast<unsigned char>(index[entryBlocksAt]));
  const uint32_t cut = third + 301;
  files.cluedata = files.cluedata.substr(0, cut) + files.cluedata.substr(records0);
  for (size_t at = entryBlocksAt, k = 0; k < le32At(entryBlocksAt - 4); ++k) {
    at += 1 + static_cast<unsigned char>(index[at]);
    std::string offset;
    wire::putLe32(offset, le32At(at) - (records0 - cut));
    index.replace(at, 4, offset);
    at += 4;
  }
  testutil::TempDir copy;
  ASSERT_TRUE(writeDatabaseFiles(copy.path(), files));
  Session& session = windowtest::session();
  ASSERT_TRUE(loadDatabase(session.db, copy.path()).ok());
  logReadFaults(session.db, copy.file("cluedata"));
  wxTextCtrl& result = *windowtest::resultCtrl();

  const wxString message = "wordlode: " + wxString::FromUTF8(copy.file("cluedata")) +
                           ": damaged database, clueptrs and cluedata do not belong together "
                           "(clue block 3 at byte " +
                           wxString::Format("%u runs into entry block 1 at byte %u)", third, cut);
  windowtest::submit("zzclues");
  windowtest::waitForResultArea();
  wxTheApp->ProcessPendingEvents();
  const wxString listed = result.GetValue();
  EXPECT_NE(listed.Find(kept), wxNOT_FOUND);
  EXPECT_EQ(listed.Find(lost), wxNOT_FOUND);
  EXPECT_NE(listed.Find(message), wxNOT_FOUND) << listed.Right(2000);
  EXPECT_EQ(listed.find(message), listed.rfind(message));
  // Other entries list as before; the damage is not told again.
  windowtest::submit("cafe");
  windowtest::waitForResultArea();
  wxTheApp->ProcessPendingEvents();
  EXPECT_NE(result.GetValue().Find("au lait"), wxNOT_FOUND) << result.GetValue();
  EXPECT_EQ(result.GetValue().Find("damaged"), wxNOT_FOUND) << result.GetValue();
  EXPECT_EQ(session.db.readFault().cause, LoadCause::Mismatched);

  const std::string original = pathBytes(startupProbe().dataDir.ToStdWstring());
  ASSERT_TRUE(loadDatabase(session.db, original).ok());
  logReadFaults(session.db, original + "/cluedata");
  windowtest::resetWindow();
}

}  // namespace
