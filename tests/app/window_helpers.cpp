#include "tests/app/window_helpers.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/font.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstring>

#include "app/command_ids.h"
#include "app/history.h"
#include "app/history_menu.h"
#include "app/my_frame.h"
#include "app/my_panel.h"
#include "app/my_text_ctrl.h"
#include "app/publishers_menu.h"
#include "app/rich_text_sink.h"
#include "app/text_encoding.h"
#include "listing/colours.h"
#include "listing/text_sinks.h"
#include "search/search.h"
#include "settings/settings_file.h"

namespace windowtest {

std::vector<DatabaseRecord> testRecords() {
  std::string piled = "Piled e";
  for (int i = 0; i < 12; ++i) piled += "\xcc\x81";  // U+0301, a combining mark
  // entry, clue, uses, difficulty sum, year, theme, publisher
  return {
      {"MANED", "Like a lion", 3, 12, 2008, false, 10},
      {"MANED", "Having a mane, as a horse", 2, 10, 2019, false, 7},
      {"MANED", "Like a lion or a horse", 1, 3, 2012, false, 0},
      {"MANED", "Hairy-necked?", 4, 22, 2001, false, 3},
      {"MANED", "Like a lion", 1, 0, 2003, false, 16},
      {"MANED", "Hirsute", 1, 0, 0, false, 17},
      {"MANE", "Lion's pride?", 2, 8, 2017, false, 10},
      {"LION", "Pride member", 5, 15, 2016, false, 10},
      {"LION", "Big cat", 2, 4, 1999, true, 7},
      {"LIONS", "Detroit team", 3, 9, 2020, false, 0},
      {"HORSE", "Mare or stallion", 6, 18, 2010, false, 10},
      {"CAFE", "Caf\xe9 au lait spot", 2, 6, 2015, false, 7},
      // Texts the text view would refuse or break the line at, beside a plain one.
      {"ODDTEXT", std::string("Nul\0inside", 10), 1, 2, 2018, false, 10},
      {"ODDTEXT", "Carriage\rreturn", 1, 3, 2017, false, 10},
      {"ODDTEXT", "Line\xe2\x80\xa8separated", 1, 4, 2016, false, 10},
      {"ODDTEXT", "Plain clue", 1, 5, 2015, false, 10},
      // Texts in UTF-8 and in Windows-1252, and texts that would act on the line around them.
      {"ENCODED", "Caf\xc3\xa9 au lait \xe2\x80\x94 na\xc3\xafve \xe6\x97\xa5", 5, 5, 2020, false,
       10},
      {"ENCODED", "\x93quotes\x94 \x96", 4, 4, 2019, false, 10},
      {"ENCODED", "Right \xe2\x80\xaeto left", 3, 3, 2018, false, 10},
      {"ENCODED",
       "CSI \xc2\x9b"
       "2J",
       2, 2, 2017, false, 10},
      {"ENCODED", piled, 1, 1, 2016, false, 10},
  };
}

// The distinct publisher numbers of testRecords(), ascending. A record with a new publisher needs
// its number added here.
std::vector<int> testPublishers() {
  return {0, 3, 7, 10, 16, 17};
}

// The cast is unchecked: the top window must exist and be the MyFrame, so nothing here may be
// called before start-up has created it.
MyFrame& mainFrame() {
  return *static_cast<MyFrame*>(wxTheApp->GetTopWindow());
}
Session& session() {
  return mainFrame().session();
}
wxTextCtrl* resultCtrl() {
  return mainFrame().panel().resultCtrl;
}
MyTextCtrl* entryCtrl() {
  return mainFrame().panel().entryCtrl;
}
wxButton* googleButton() {
  return mainFrame().panel().googleButton;
}
wxButton* wikipediaButton() {
  return mainFrame().panel().wikipediaButton;
}
wxButton* onelookButton() {
  return mainFrame().panel().onelookButton;
}
wxMenu* fileMenu() {
  return mainFrame().menus().fileMenu;
}
wxMenu* sortingMenu() {
  return mainFrame().menus().sortingMenu;
}
wxMenu* difficultyMenu() {
  return mainFrame().menus().difficultyMenu;
}
wxMenu* publishersMenu() {
  return mainFrame().menus().publishersMenu;
}
wxMenu* displayMenu() {
  return mainFrame().menus().displayMenu;
}

wxMenu* toolsMenu() {
  return mainFrame().menus().toolsMenu;
}

wxMenu* menuOf(int id) {
  for (wxMenu* menu : {fileMenu(), sortingMenu(), difficultyMenu(), publishersMenu(), displayMenu(),
                       toolsMenu()}) {
    if (menu && menu->FindItem(id)) return menu;
  }
  return nullptr;
}

namespace {

// ProcessEvent runs the handlers before it returns, so their direct effects can be checked at
// once. `state` is what the handler gets from IsChecked() on the event.
void send(int id, int state) {
  wxCommandEvent event(wxEVT_MENU, id);
  event.SetEventObject(&mainFrame());
  event.SetInt(state);
  mainFrame().GetEventHandler()->ProcessEvent(event);
}

}  // namespace

void command(int id) {
  send(id, 0);
}

void toggle(int id) {
  wxMenuItem* item = menuOf(id) ? menuOf(id)->FindItem(id) : nullptr;
  ASSERT_NE(item, nullptr) << "no item " << id;
  // An event made by hand does not move the check mark as a click would, so the mark is changed
  // first and the event then carries the new state. The assertion above leaves only this function;
  // the calling test goes on.
  item->Check(!item->IsChecked());
  send(id, item->IsChecked() ? 1 : 0);
}

// For picking an item rather than flipping it: choosing one that is already checked leaves it
// checked and sends the event again.
void choose(int id) {
  wxMenuItem* item = menuOf(id) ? menuOf(id)->FindItem(id) : nullptr;
  ASSERT_NE(item, nullptr) << "no item " << id;
  item->Check(true);
  send(id, 1);
}

bool isChecked(int id) {
  wxMenu* menu = menuOf(id);
  return menu && menu->IsChecked(id);
}

void submit(const wxString& text) {
  MyTextCtrl* entry = entryCtrl();
  // ChangeValue sends no text event, unlike SetValue, so the handler sees only the Enter event
  // below. A long listing may still be unfinished on return; waitForResultArea() sees it to its
  // end.
  entry->ChangeValue(text);
  wxCommandEvent event(wxEVT_TEXT_ENTER, entry->GetId());
  event.SetEventObject(entry);
  event.SetString(text);
  entry->GetEventHandler()->ProcessEvent(event);
}

void waitForResultArea() {
  waitForSink(mainFrame().sink());
}

void waitForSink(RichTextSink& sink) {
  for (int turn = 0; turn < 100000 && sink.writing(); ++turn) wxYield();
  EXPECT_FALSE(sink.writing()) << "the listing was never written to its end";
}

wxString shownText(wxTextCtrl& ctrl) {
  GtkWidget* view = gtk_bin_get_child(GTK_BIN(ctrl.GetHandle()));
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, TRUE);
  const wxString shown = wxString::FromUTF8(text);
  g_free(text);
  return shown;
}

void resetWindow() {
  MyFrame& frame = mainFrame();
  Session& state = frame.session();
  state.currentQuery.clear();
  state.parts = kShownListingParts;
  frame.sink().writeInSlices();
  state.sink->clear();
  waitForResultArea();
  frame.history().clear();
  showHistory(*fileMenu(), frame.history());

  for (wxButton* button : {googleButton(), wikipediaButton(), onelookButton()}) button->Disable();
  googleButton()->SetLabel("Google");

  UserSettings& s = state.settings;
  s = defaultSettings();
  wxMenu* publishers = publishersMenu();
  for (int i = 0; i < kSettingsPublishers; ++i) {
    const int id = idFirstPublisher + i;
    if (publishers->FindItem(id)) publishers->Check(id, true);
  }
  publishers->Check(idSinglePublisher, false);
  frame.publishers().refreshLabels(s);
  command(idResetDefaults);
}

UserSettings settingsOnDisk() {
  UserSettings s;
  int64_t notice = 0;
  loadSettings(s, notice);
  return s;
}

bool sameRecord(const UserSettings& a, const UserSettings& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool CharStyle::operator==(const CharStyle& other) const {
  return foreground == other.foreground && background == other.background &&
         pointSize == other.pointSize && italic == other.italic && bold == other.bold &&
         underlined == other.underlined && faceName == other.faceName;
}

std::string describe(const CharStyle& style) {
  char text[160];
  // The casts are needed because a variadic call cannot take the toolkit's buffer objects; the
  // buffers live until the call ends. A result looks like "fg #FF0000 bg #FFFFFF 12pt italic face
  // 'Monospace'", cut at 159 characters.
  std::snprintf(
      text, sizeof text, "fg %s bg %s %dpt%s%s%s face '%s'",
      static_cast<const char*>(style.foreground.GetAsString(wxC2S_HTML_SYNTAX).utf8_str()),
      static_cast<const char*>(style.background.GetAsString(wxC2S_HTML_SYNTAX).utf8_str()),
      style.pointSize, style.italic ? " italic" : "", style.bold ? " bold" : "",
      style.underlined ? " underlined" : "", static_cast<const char*>(style.faceName.utf8_str()));
  return text;
}

namespace {

CharStyle styleOf(const wxTextAttr& attr) {
  CharStyle style;
  style.foreground = attr.GetTextColour();
  style.background = attr.GetBackgroundColour();
  const wxFont font = attr.GetFont();
  style.pointSize = font.GetPointSize();
  style.italic = font.GetStyle() == wxFONTSTYLE_ITALIC;
  // Any weight above normal counts as bold.
  style.bold = font.GetWeight() > wxFONTWEIGHT_NORMAL;
  style.underlined = font.GetUnderlined();
  style.faceName = font.GetFaceName();
  return style;
}

// The style the toolkit reports for text written with `attr`: written into a scratch control
// and read back, so the expectations carry the toolkit's own font resolution.
CharStyle resolved(const wxTextAttr& attr) {
  // In a hidden frame of its own: a second child of the main frame would stop the frame from
  // fitting its panel to the client area.
  static wxTextCtrl* scratch = nullptr;
  // Created on first use and kept for later calls. The frame is never shown.
  if (!scratch) {
    auto* holder = new wxFrame(nullptr, wxID_ANY, "scratch");
    scratch = new wxTextCtrl(holder, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                             wxTE_MULTILINE | wxTE_RICH);
  }
  scratch->Clear();
  scratch->AppendText("x");
  // The range 0 to 1 covers just the "x", and position 0 is read back from it.
  scratch->SetStyle(0, 1, attr);
  wxTextAttr back;
  scratch->GetStyle(0, back);
  return styleOf(back);
}

}  // namespace

// One style per text position, so index n belongs to character n of the control's text. An empty
// control gives an empty vector.
std::vector<CharStyle> charStyles(wxTextCtrl& ctrl) {
  std::vector<CharStyle> styles;
  const long last = ctrl.GetLastPosition();
  styles.reserve(last);
  for (long pos = 0; pos < last; ++pos) {
    wxTextAttr attr;
    ctrl.GetStyle(pos, attr);
    styles.push_back(styleOf(attr));
  }
  return styles;
}

ExpectedListing expectedListing(const std::string& query) {
  Session& session = windowtest::session();
  RecordingSink recorder;
  ResultSink* window = session.sink;
  const std::string keptQuery = session.currentQuery;
  session.sink = &recorder;
  runQuery(session, query);
  session.sink = window;
  session.currentQuery = keptQuery;
  return expectedShowing(recorder);
}

ExpectedListing expectedShowing(const RecordingSink& recorder) {
  const Session& session = windowtest::session();
  ExpectedListing expected;
  const CharStyle lineBreak = resolved(resultCtrl()->GetDefaultStyle());
  for (const RecordingSink::Run& run : recorder.runs()) {
    const wxString text = toResultText(run.text);
    CharStyle style = lineBreak;
    if (!run.isLineBreak()) {
      const Rgb rgb = colourValue(run.colour);
      wxFont font(std::max(session.settings.fontSize, 1), wxFONTFAMILY_MODERN,
                  run.italic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
      style = resolved(wxTextAttr(wxColour(rgb.r, rgb.g, rgb.b), *wxWHITE, font));
    }
    expected.text += text;
    expected.styles.insert(expected.styles.end(), text.length(), style);
  }
  return expected;
}

void expectShows(wxTextCtrl& ctrl, const ExpectedListing& expected) {
  EXPECT_EQ(ctrl.GetValue(), expected.text);
  const std::vector<CharStyle> shown = charStyles(ctrl);
  // Must be fatal, as the loop indexes both vectors with the same position.
  ASSERT_EQ(shown.size(), expected.styles.size());
  for (size_t pos = 0; pos < shown.size(); ++pos) {
    if (!(shown[pos] == expected.styles[pos])) {
      ADD_FAILURE() << "style differs at " << pos << " ('" << ctrl.GetRange(pos, pos + 1).utf8_str()
                    << "'): shown " << describe(shown[pos]) << ", expected "
                    << describe(expected.styles[pos]);
      // Stops at the first difference, since one wrong run would otherwise be reported for every
      // character in it.
      return;
    }
  }
}

}  // namespace windowtest
