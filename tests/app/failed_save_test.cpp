// A settings file that cannot be written: the first failure of the run is said in one line of
// the result area's log, below the listing the command wrote; the change holds for the run and
// later failures say nothing more.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/command_ids.h"
#include "app/my_frame.h"
#include "app/rich_text_sink.h"
#include "app/startup.h"
#include "app/text_encoding.h"
#include "search/search.h"
#include "tests/app/window_helpers.h"
#include "tests/support/testutil.h"

namespace {

using windowtest::mainFrame;
using windowtest::resultCtrl;
using windowtest::session;

int countOf(const wxString& text, const wxString& part) {
  int n = 0;
  for (size_t at = text.find(part); at != wxString::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The commands' events and the line's call, then what a listing still has to write.
void settle() {
  for (int i = 0; i < 20; ++i) wxYield();
  windowtest::waitForResultArea();
}

class FailedSave : public ::testing::Test {
 protected:
  void SetUp() override {
    windowtest::resetWindow();
    session().settingsPath = dir_.file("gone/wordlode2.ini");
  }
  void TearDown() override {
    session().settingsPath = kept_;
    // A new run as far as the report goes, and listings written as the window writes them.
    logFailedSaves(mainFrame(), 0);
    mainFrame().sink().writeInSlices();
    windowtest::resetWindow();
  }

  testutil::TempDir dir_;
  std::string kept_ = session().settingsPath;
};

TEST_F(FailedSave, IsSaidOnceBelowTheListingAndTheChangeHolds) {
  const wxString line = toWx(failedSaveLine(session().settingsPath, ENOENT));
  ASSERT_NE(line.Find("gone/wordlode2.ini"), wxNOT_FOUND) << line;

  // A listing written in slices of two runs, still being written when the save fails.
  mainFrame().sink().writeInSlices({2, 2});
  windowtest::submit("*");
  settle();
  windowtest::toggle(idShowUsage);
  settle();
  const wxString first = resultCtrl()->GetValue();
  EXPECT_FALSE(session().settings.showUsage);
  EXPECT_FALSE(windowtest::isChecked(idShowUsage));
  EXPECT_EQ(countOf(first, "cannot save the settings"), 1) << first;
  EXPECT_TRUE(first.EndsWith(line + "\n")) << first;
  EXPECT_NE(first.Find("MANED"), wxNOT_FOUND) << first;

  // The next command's save fails too: its listing comes without a line.
  windowtest::toggle(idShowYear);
  settle();
  const wxString second = resultCtrl()->GetValue();
  EXPECT_FALSE(session().settings.showYear);
  EXPECT_FALSE(session().settings.showUsage);
  EXPECT_EQ(second.Find("cannot save"), wxNOT_FOUND) << second;
  EXPECT_NE(second.Find("MANED"), wxNOT_FOUND) << second;
}

// A save that failed at start-up, before the window was there, is said once it is.
TEST_F(FailedSave, AtStartUpIsSaidWhenTheWindowIsThere) {
  logFailedSaves(mainFrame(), EISDIR);
  settle();
  const wxString line = toWx(failedSaveLine(session().settingsPath, EISDIR));
  const wxString text = resultCtrl()->GetValue();
  EXPECT_TRUE(text.EndsWith(line + "\n")) << text;
  EXPECT_EQ(countOf(text, "\n"), 1) << text;
  // Said once: the failing save of a command says nothing more (with no query run, the area is
  // not cleared and keeps the first line).
  windowtest::toggle(idShowUsage);
  settle();
  EXPECT_EQ(resultCtrl()->GetValue(), text);
}

TEST(FailedSaveLine, NamesTheFileWithItsDirectoryAndTheReason) {
  testutil::TempDir dir;
  testutil::inDirectory(dir.path(), [&] {
    EXPECT_EQ(failedSaveLine("wordlode2.ini", ENOSPC),
              "wordlode: cannot save the settings in " +
                  std::filesystem::canonical(dir.path()).string() +
                  "/wordlode2.ini: " + std::strerror(ENOSPC));
  });
  EXPECT_EQ(failedSaveLine("/etc/x/wordlode2.ini", EACCES),
            std::string("wordlode: cannot save the settings in /etc/x/wordlode2.ini: ") +
                std::strerror(EACCES));
}

}  // namespace
