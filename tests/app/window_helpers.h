// Driving and reading the real main window in the window tests: the test database, menu
// commands sent as a click would send them, queries typed into the entry line, and the result
// area's text and styles read back character by character.
#pragma once

#include <wx/colour.h>
#include <wx/string.h>

#include <string>
#include <vector>

#include "db/database_writer.h"
#include "settings/user_settings.h"
#include "tests/support/database_layout.h"

class wxButton;
class wxMenu;
class wxTextCtrl;
class MyFrame;
class MyTextCtrl;
class RecordingSink;
class ResultSink;
class RichTextSink;
struct Session;

namespace windowtest {

// The program's main window, the top window of the test program, and the parts of it the tests
// look at (the menus are there once start-up has built them).
MyFrame& mainFrame();
Session& session();
wxTextCtrl* resultCtrl();
MyTextCtrl* entryCtrl();
wxButton* googleButton();
wxButton* wikipediaButton();
wxButton* onelookButton();
wxMenu* fileMenu();
wxMenu* sortingMenu();
wxMenu* difficultyMenu();
wxMenu* publishersMenu();
wxMenu* displayMenu();
wxMenu* toolsMenu();

// The clue records of the test database. Publishers present: 0, 3, 7, 10 (NY Times), 16, 17.
// The entry ODDTEXT holds a NUL, a CR and a line separator in three of its clues; ENCODED holds
// texts in UTF-8 and in Windows-1252, a right-to-left override, a C1 control and a pile of
// combining marks.
std::vector<DatabaseRecord> testRecords();
// The publisher indices the test database lists, ascending.
std::vector<int> testPublishers();

// The menu that holds item `id` (any of the six), or null.
wxMenu* menuOf(int id);

// Sends the command of a normal item.
void command(int id);
// Changes a check item's mark as a click would and sends its event with the new state.
void toggle(int id);
// Checks a radio item (or a check item) as a click would and sends the event as checked.
void choose(int id);
bool isChecked(int id);

// Types `text` into the entry line and presses Enter.
void submit(const wxString& text);

// Runs the event loop until the result area has written the whole of its listing.
void waitForResultArea();
// The same for a sink of the tests' own.
void waitForSink(RichTextSink& sink);

// The text the result control's text view shows, which is not the control's own text while a
// long listing is emptied.
wxString shownText(wxTextCtrl& ctrl);

// Back to a known state: default settings (font size, colours, favourites, current publisher
// and thesaurus included), every mark in line, no history, no query, the window's sink and the
// search writing in their usual sizes, an empty result area.
void resetWindow();

// The settings record in the settings file of the current directory.
UserSettings settingsOnDisk();
bool sameRecord(const UserSettings& a, const UserSettings& b);

// The look of one character of the result area as GetStyle reports it.
struct CharStyle {
  wxColour foreground;
  wxColour background;
  int pointSize = 0;
  bool italic = false;
  bool bold = false;
  bool underlined = false;
  wxString faceName;
  bool operator==(const CharStyle& other) const;
};
std::string describe(const CharStyle& style);

// The style of every character of `ctrl`.
std::vector<CharStyle> charStyles(wxTextCtrl& ctrl);

// What the result area must show for `query` with the current settings: the listing run into
// a recording sink, as text and as the style of every character (runs in their colour, italic
// flag and font size on white; line breaks in the control's default style). Run texts are taken
// as toResultText gives them.
struct ExpectedListing {
  wxString text;
  std::vector<CharStyle> styles;
};
ExpectedListing expectedListing(const std::string& query);
// The same for the runs and line breaks of `recorder`.
ExpectedListing expectedShowing(const RecordingSink& recorder);

// Checks (with gtest) that `ctrl` shows exactly `expected`, naming the first differing position.
void expectShows(wxTextCtrl& ctrl, const ExpectedListing& expected);

}  // namespace windowtest
