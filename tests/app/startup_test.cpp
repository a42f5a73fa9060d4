// Start-up: the order of its steps, the window it leaves, and the fatal missing index.
#include "app/startup.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "app/command_ids.h"
#include "app/data_dirs.h"
#include "app/my_text_ctrl.h"
#include "search/search.h"
#include "settings/settings_file.h"
#include "tests/app/child_program.h"
#include "tests/app/startup_probe.h"
#include "tests/app/window_helpers.h"
#include "tests/support/testutil.h"

namespace {

using windowtest::entryCtrl;
using windowtest::fileMenu;
using windowtest::googleButton;
using windowtest::onelookButton;
using windowtest::publishersMenu;
using windowtest::resultCtrl;
using windowtest::session;
using windowtest::wikipediaButton;

// Null when the application has no top window, so a caller asserts the pointer before using it. A
// plain wxFrame is enough here, as the tests below ask only for toolkit properties.
wxFrame* mainFrame() {
  return static_cast<wxFrame*>(wxTheApp->GetTopWindow());
}

// Reads the stored snapshot, since the moment it describes is long past. The check of `called`
// must be fatal and come first: in a record nobody filled, entriesLoaded is 0 by default and would
// pass.
TEST(Startup, UpdateCheckRunsWithTheWindowShownBeforeTheDatabaseLoads) {
  const StartupProbe& probe = startupProbe();
  ASSERT_TRUE(probe.called);
  EXPECT_TRUE(probe.frameShown);
  EXPECT_TRUE(probe.menuBarAttached);
  EXPECT_TRUE(probe.publishersMenuEmpty);
  // The first start had no settings file: applySettings wrote one before the window existed.
  EXPECT_TRUE(probe.settingsFileWritten);
  // An exact size also catches a missing file, for which the probe holds the largest uintmax_t.
  EXPECT_EQ(probe.settingsFileSize, kSettingsFileSize);
  EXPECT_EQ(probe.entriesLoaded, 0u);
  EXPECT_TRUE(probe.resultAreaEmpty);
  // And after start-up the database is there.
  EXPECT_GT(session().db.keyCount(), 0u);
}

// Start-up opens `longs` and reads none of it; the first listing that shows theme conflicts
// reads it and lists the matched entry's group with it.
TEST(Startup, ReadsTheThemeGroupsWhenAListingFirstShowsThemeConflicts) {
  const StartupProbe& probe = startupProbe();
  EXPECT_TRUE(probe.themeGroupsOnFirstNeed);
  EXPECT_EQ(probe.themeGroupPairsRead, 0u);
  windowtest::resetWindow();
  windowtest::toggle(idShowThemeConflicts);
  windowtest::submit("lion");
  windowtest::waitForResultArea();
  EXPECT_NE(windowtest::shownText(*resultCtrl()).Find("Mare or stallion"), wxNOT_FOUND);
  windowtest::expectShows(*resultCtrl(), windowtest::expectedListing("lion"));
  EXPECT_EQ(session().db.themeGroups().pairsRead(), 2u);
  windowtest::resetWindow();
}

TEST(Startup, FrameHasItsTitleGeometryAndMenus) {
  wxFrame* frame = mainFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetTitle(), "Clue database");
  EXPECT_TRUE(frame->IsShown());
  EXPECT_EQ(frame->GetMinSize(), wxSize(500, 400));
  EXPECT_EQ(frame->GetMaxSize(), wxDefaultSize);
  wxMenuBar* bar = frame->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  const std::array<const char*, 6> titles{"&File",       "&Sorting", "&Difficulty",
                                          "&Publishers", "Displa&y", "&Tools"};
  ASSERT_EQ(bar->GetMenuCount(), titles.size());
  for (size_t i = 0; i < titles.size(); ++i) EXPECT_EQ(bar->GetMenuLabel(i), titles[i]);
  EXPECT_EQ(bar->GetMenu(0), fileMenu());
  EXPECT_EQ(bar->GetMenu(3), publishersMenu());
}

// GTK applies a new size in the event loop; wait for it (bounded).
void resizeFrame(wxFrame* frame, int width, int height) {
  // The minimum wins over a smaller request: 300 x 200 is waited for as 500 x 400, while 700 x 550
  // is waited for as it stands.
  frame->SetSize(width, height);
  const wxSize wanted(std::max(width, 500), std::max(height, 400));
  wxWindow* panel = entryCtrl()->GetParent();
  for (int i = 0; i < 100; ++i) {
    wxYield();
    // Frame, panel and controls settle one after the other, so all three are checked: the frame
    // has its size, the panel fills the client area, and the result area plus a margin of 10
    // reaches the panel's lower edge to within a pixel. Measuring earlier would mix old and new
    // sizes.
    if (frame->GetSize() == wanted && panel->GetSize() == frame->GetClientSize() &&
        resultCtrl()->GetRect().GetBottom() + 10 >= panel->GetSize().GetHeight() - 1) {
      break;
    }
    // At most 100 turns of 10 ms, about a second of sleep. Running out reports nothing here; the
    // caller's own size checks then fail.
    wxMilliSleep(10);
  }
}

TEST(Startup, FrameCannotShrinkBelowItsMinimumAndOnlyTheResultAreaGrowsInHeight) {
  wxFrame* frame = mainFrame();
  resizeFrame(frame, 300, 200);
  EXPECT_EQ(frame->GetSize(), wxSize(500, 400));

  // Both measurements start from a size above the minimum. From 700 x 550 to 900 x 750 each
  // direction gains 200, and the result area must take all 200 in height while the entry line and
  // the buttons keep theirs.
  resizeFrame(frame, 700, 550);
  const int entryHeight = entryCtrl()->GetSize().GetHeight();
  const int buttonHeight = googleButton()->GetSize().GetHeight();
  const int resultHeight = resultCtrl()->GetSize().GetHeight();
  const int resultWidth = resultCtrl()->GetSize().GetWidth();
  resizeFrame(frame, 900, 750);
  EXPECT_EQ(entryCtrl()->GetSize().GetHeight(), entryHeight);
  EXPECT_EQ(googleButton()->GetSize().GetHeight(), buttonHeight);
  EXPECT_EQ(resultCtrl()->GetSize().GetHeight(), resultHeight + 200);
  EXPECT_EQ(resultCtrl()->GetSize().GetWidth(), resultWidth + 200);
  // The three buttons share the row's width and stretch with the entry line.
  EXPECT_NEAR(googleButton()->GetSize().GetWidth(), onelookButton()->GetSize().GetWidth(), 1);
  // Whole pixels rarely divide by three: a row of 680 gives widths of 226 and 227, and 226 * 3 =
  // 678 is 2 short. Hence the tolerance.
  EXPECT_NEAR(googleButton()->GetSize().GetWidth() * 3, entryCtrl()->GetSize().GetWidth(), 2);
  resizeFrame(frame, 700, 550);
}

TEST(Startup, PanelControlsAreInCreationOrderWithTheirLook) {
  // Tab order follows creation: result area, entry line, Google, Wikipedia, Onelook.
  const wxWindowList& children = entryCtrl()->GetParent()->GetChildren();
  // Copied into a vector so that one comparison covers both order and number; an extra child of
  // the panel fails it too.
  std::vector<wxWindow*> order(children.begin(), children.end());
  const std::vector<wxWindow*> expected{resultCtrl(), entryCtrl(), googleButton(),
                                        wikipediaButton(), onelookButton()};
  EXPECT_EQ(order, expected);
  EXPECT_TRUE(resultCtrl()->IsMultiLine());
  EXPECT_FALSE(resultCtrl()->IsEditable());
  EXPECT_TRUE(entryCtrl()->HasFlag(wxTE_PROCESS_ENTER));
  EXPECT_EQ(googleButton()->GetLabel(), "Google");
  EXPECT_EQ(wikipediaButton()->GetLabel(), "Wikipedia");
  EXPECT_EQ(onelookButton()->GetLabel(), "Onelook");
  EXPECT_EQ(googleButton()->GetId(), 635);
  EXPECT_EQ(wikipediaButton()->GetId(), 636);
  EXPECT_EQ(onelookButton()->GetId(), 637);
  const wxTextAttr& style = resultCtrl()->GetDefaultStyle();
  EXPECT_EQ(style.GetTextColour(), wxColour(0, 0, 0));
  EXPECT_EQ(style.GetBackgroundColour(), wxColour(255, 255, 255));
  EXPECT_EQ(style.GetFont().GetPointSize(), 10);
  // The toolkit reports its "modern" family back as teletype; what counts is the fixed pitch.
  EXPECT_TRUE(style.GetFont().IsFixedWidth());
  EXPECT_EQ(style.GetFont().GetStyle(), wxFONTSTYLE_NORMAL);
}

// Uses the values recorded right after start-up, because other tests type into the same entry line
// and enable the same buttons.
TEST(Startup, EntryLineStartsWithItsPromptInBlueOnGreyAndTheButtonsGreyedOut) {
  const StartupProbe::Entry& entry = startupProbe().entry;
  EXPECT_EQ(entry.value, "Enter word");
  // The cursor stands behind the prompt: "Enter word" has 10 characters.
  EXPECT_EQ(entry.insertionPoint, 10);
  EXPECT_EQ(entry.selectionFrom, entry.selectionTo) << "the prompt is not selected";
  EXPECT_EQ(entry.foreground, wxColour(0, 0, 255));
  EXPECT_EQ(entry.background, wxColour(192, 192, 192));
  EXPECT_TRUE(entry.focused);
  // The record starts with these flags true, so a probe that never ran fails here.
  for (bool enabled : entry.buttonsEnabled) EXPECT_FALSE(enabled);
  EXPECT_TRUE(entry.resultAreaEmpty);
}

// The number of arguments decides, not their content: args[0] is the program, and args[1] is taken
// unchanged if it is there. So "/data/clues/" keeps its final slash, an empty argument gives an
// empty directory, and later arguments are ignored.
TEST(Startup, DataDirectoryIsTheFirstArgumentAsTypedElseTheResourcesDirectory) {
  struct Case {
    std::vector<wxString> args;
    wxString expected;
  };
  const Case cases[] = {
      {{"wordlode"}, resourcesDirectory()},
      {{"wordlode", "/data/clues/"}, "/data/clues/"},
      {{"wordlode", "rel dir", "ignored", "also"}, "rel dir"},
      {{"wordlode", ""}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.size() > 1 ? c.args[1].utf8_str().data() : "(no argument)");
    wxArrayString args;
    for (const wxString& a : c.args) args.Add(a);
    EXPECT_EQ(dataDirectory(args), c.expected);
  }
  // The test program lives outside any "bin" directory: the configured prefix applies.
  EXPECT_EQ(resourcesDirectory(), wxString(WORDLODE_TEST_PREFIX) + "/share/wordlode");
}

// Runs the real program in `dir` with `args` (killed after 20 seconds), capturing its standard
// error and closing the message boxes it shows.
ChildOutcome runProgram(const std::string& dir, const std::vector<std::string>& args,
                        std::string* err) {
  const std::string errFile = dir + "/stderr.txt";
  std::string cmd = "cd '" + dir + "' && timeout -s KILL 20 '" WORDLODE_BINARY "'";
  for (const std::string& a : args) cmd += " '" + a + "'";
  cmd += " 2>'" + errFile + "' >/dev/null </dev/null";
  const ChildOutcome outcome = runClosingBoxes(cmd, "wordlode");
  *err = testutil::readFile(errFile);
  return outcome;
}

TEST(Startup, MissingIndexFileEndsTheProgramWithTheLoadersMessage) {
  testutil::TempDir dir;
  // A recent notice time keeps the child from asking the update server.
  UserSettings settings = defaultSettings();
  ASSERT_TRUE(saveSettings(settings, static_cast<int64_t>(std::time(nullptr)),
                           dir.file(kSettingsFileName)));
  const std::string empty = dir.file("nodb");
  std::filesystem::create_directory(empty);

  std::string err;
  const ChildOutcome child = runProgram(dir.path(), {empty}, &err);
  const int status = child.status;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(child.boxesClosed, 1);
  EXPECT_NE(
      err.find("cannot find clueptrs from dir " + empty + " and adjfile " + empty + "/clueptrs\n"),
      std::string::npos)
      << err;
}

}  // namespace
