// The Tools menu and its "Check puzzle…": the file chosen in the dialog is checked and its
// report shown in the result area in the report's colours; a cancelled dialog changes nothing,
// and a file that cannot be read is named in a message box.
#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "app/check_command.h"
#include "app/command_ids.h"
#include "app/file_dialog.h"
#include "app/message_box.h"
#include "app/my_frame.h"
#include "check/check_files.h"
#include "check/check_report.h"
#include "listing/text_sinks.h"
#include "search/search.h"
#include "tests/app/window_helpers.h"
#include "tests/import/puzzle_writers.h"
#include "tests/support/testutil.h"

namespace {

using windowtest::resultCtrl;
using windowtest::session;

class CheckPuzzle : public testing::Test {
 protected:
  void SetUp() override {
    windowtest::resetWindow();
    puzzletest::TestPuzzle p;
    // Entries of the window tests' database: a same clue, a near one, and a debut clued as
    // another entry was.
    p.rows = {"MANED", "#####", "LION#", "#####", "ZYZZY"};
    p.clues = {"Like a lion", "Pride member!", "Big cat"};
    puzzle = tmp.file("draft.puz");
    testutil::writeFile(puzzle, puzzletest::puzBytes(p));
  }
  void TearDown() override {
    setFileDialogHook(nullptr);
    setMessageBoxHook(nullptr);
  }

  // Chooses `path` in the next dialog, noting the dialog's message.
  void choose(const std::string& path) {
    setFileDialogHook([this, path](const wxString& message, const wxString&) {
      asked.push_back(message);
      return wxString::FromUTF8(path);
    });
  }

  testutil::TempDir tmp;
  std::string puzzle;
  std::vector<wxString> asked;
};

TEST_F(CheckPuzzle, ToolsMenuComesAfterTheOthersWithItsOneItem) {
  wxMenu* tools = windowtest::toolsMenu();
  ASSERT_NE(tools, nullptr);
  wxMenuBar* bar = windowtest::mainFrame().GetMenuBar();
  ASSERT_GE(bar->GetMenuCount(), 1u);
  EXPECT_EQ(bar->GetMenu(bar->GetMenuCount() - 1), tools);
  EXPECT_EQ(bar->GetMenuLabel(bar->GetMenuCount() - 1), "&Tools");
  ASSERT_EQ(tools->GetMenuItemCount(), 1u);
  const wxMenuItem* item = tools->FindItemByPosition(0);
  EXPECT_EQ(item->GetId(), idCheckPuzzle);
  EXPECT_EQ(item->GetItemLabel(), wxString(L"Check puzzle\u2026"));
  EXPECT_EQ(item->GetKind(), wxITEM_NORMAL);
  EXPECT_EQ(item->GetHelp(), "Check a puzzle's clues against the database");
}

TEST_F(CheckPuzzle, ShowsTheReportOfTheFileChosen) {
  windowtest::submit("lion");
  choose(puzzle);
  windowtest::command(idCheckPuzzle);
  windowtest::waitForResultArea();
  EXPECT_EQ(asked, std::vector<wxString>{kCheckPuzzleCaption});

  std::vector<CheckedFileResult> files;
  std::vector<std::string> errors;
  checkFiles(session().db, session().settings, session().runFilters, {puzzle}, files, errors);
  ASSERT_TRUE(errors.empty());
  RecordingSink recorder;
  writeCheckReport(files, recorder);
  windowtest::expectShows(*resultCtrl(), windowtest::expectedShowing(recorder));
  const wxString shown = resultCtrl()->GetValue();
  EXPECT_NE(shown.find("draft.puz: 3 clues\n"), wxString::npos) << shown;
  EXPECT_NE(shown.find("debut"), wxString::npos) << shown;
  EXPECT_NE(shown.find("~ Pride member\n"), wxString::npos) << shown;
  EXPECT_NE(shown.find("LION 2"), wxString::npos) << shown;  // "Big cat" for ZYZZY
  EXPECT_TRUE(shown.EndsWith("Totals: 1 debut, 1 same clue, 1 near clue (3 clues)\n")) << shown;
}

TEST_F(CheckPuzzle, ACancelledDialogOrAFileItCannotReadLeavesTheResultArea) {
  windowtest::submit("lion");
  windowtest::waitForResultArea();
  const wxString listing = resultCtrl()->GetValue();
  ASSERT_FALSE(listing.empty());

  choose("");
  windowtest::command(idCheckPuzzle);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(resultCtrl()->GetValue(), listing);

  std::vector<std::pair<wxString, wxString>> boxes;
  setMessageBoxHook([&](const wxString& message, const wxString& caption, long) {
    boxes.emplace_back(message, caption);
    return wxOK;
  });
  const std::string missing = tmp.file("missing.tsv");
  choose(missing);
  windowtest::command(idCheckPuzzle);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].first,
            wxString::FromUTF8("cannot open " + missing + ": No such file or directory"));
  EXPECT_EQ(boxes[0].second, kCheckPuzzleCaption);
  EXPECT_EQ(resultCtrl()->GetValue(), listing);
}

}  // namespace
