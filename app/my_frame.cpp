#include "app/my_frame.h"

#include "app/check_command.h"
#include "app/command_ids.h"
#include "app/help_about.h"
#include "app/my_panel.h"
#include "app/option_commands.h"
#include "app/publishers_menu.h"
#include "app/query_entry.h"
#include "app/rich_text_sink.h"
#include "app/web_lookup.h"
#include "search/search.h"

// clang-format off
wxBEGIN_EVENT_TABLE(MyFrame, wxFrame)
  EVT_MENU_RANGE(idSortFrequency, idSortPublisher, MyFrame::OnSortKey)
  EVT_MENU_RANGE(idRareFirst, idRecentFirst, MyFrame::OnSortSwitch)
  EVT_MENU(idResetDefaults, MyFrame::OnResetDefaults)
  EVT_MENU(idInputFormat, MyFrame::OnInputFormat)
  EVT_MENU_RANGE(idMonday, idSaturday, MyFrame::OnDifficulty)
  EVT_MENU_RANGE(idHideThemeEntries, idPunsOnly, MyFrame::OnDisplaySwitch)
  EVT_MENU_RANGE(idSmallerFont, idBiggerFont, MyFrame::OnFontSize)
  EVT_MENU_RANGE(idFirstPublisher, idLastPublisher, MyFrame::OnPublisher)
  EVT_MENU_RANGE(idShowUsage, idShowClue, MyFrame::OnColumn)
  EVT_MENU_RANGE(idSelectAllColumns, idClearAllColumns, MyFrame::OnColumnPreset)
  EVT_MENU_RANGE(idLimit25, idNoLimit, MyFrame::OnClueLimit)
  EVT_MENU_RANGE(idSince2015, idAnyYear, MyFrame::OnRecency)
  EVT_MENU(idSinglePublisher, MyFrame::OnSinglePublisher)
  EVT_MENU(idSelectAllPublishers, MyFrame::OnSelectAllPublishers)
  EVT_MENU(idSelectNoPublishers, MyFrame::OnSelectNoPublishers)
  EVT_MENU_RANGE(idMakeOrange, idMakeTurquoise, MyFrame::OnColourPublishers)
  EVT_MENU(idMarkFavorites, MyFrame::OnMarkFavorites)
  EVT_MENU(idSelectFavorites, MyFrame::OnSelectFavorites)
  EVT_MENU_RANGE(idFirstHistory, idLastHistory, MyFrame::OnHistory)
  EVT_BUTTON(idGoogleButton, MyFrame::OnGoogle)
  EVT_BUTTON(idWikipediaButton, MyFrame::OnWikipedia)
  EVT_BUTTON(idOnelookButton, MyFrame::OnOnelook)
  EVT_MENU(idCheckPuzzle, MyFrame::OnCheckPuzzle)
  EVT_MENU(idAbout, MyFrame::OnAbout)
  EVT_MENU(idExit, MyFrame::OnExit)
wxEND_EVENT_TABLE();
// clang-format on

MyFrame::MyFrame(std::unique_ptr<Session> session, wxWindow* parent, const wxString& title,
                 const wxPoint& pos, const wxSize& size)
    : wxFrame(parent, wxID_ANY, title, pos, size, wxDEFAULT_FRAME_STYLE),
      session_(std::move(session)),
      panel_(new MyPanel(this, wxPoint(10, 10), wxSize(300, 100), [this] { submitQuery(); })),
      sink_(std::make_unique<RichTextSink>(*panel_->resultCtrl, session_->settings)) {
  sink_->writeInSlices();
  session_->sink = sink_.get();
  session_->parts = kShownListingParts;
}

// The sink dies with the members while the panel's controls live on until the base class destroys
// its children. Clearing the pointer first keeps the session, which is destroyed after the sink,
// from holding a dangling one.
MyFrame::~MyFrame() {
  session_->sink = nullptr;
}

// buildMenuBar fills menus_ as well as returning the bar, so the Publishers object can be created
// only after it: it is bound to the menu just made.
void MyFrame::buildMenus() {
  SetMenuBar(buildMenuBar(session_->settings, menus_));
  publishers_ = std::make_unique<PublishersMenu>(*menus_.publishersMenu);
}

// Filling only appends items, so a second call would list the publishers twice.
void MyFrame::fillPublishersMenu() {
  publishers_->fill(session_->db.databasePublishers(), session_->settings);
}

// The leading :: selects the free function; without it the name would resolve to this member,
// which takes no arguments.
void MyFrame::submitQuery() {
  ::submitQuery(*session_, *panel_->entryCtrl, history_, *menus_.fileMenu, panel_->lookupButtons());
}

void MyFrame::OnSortKey(wxCommandEvent& event) {
  sortKeyCommand(*session_, event.GetId(), event.IsChecked());
}

void MyFrame::OnSortSwitch(wxCommandEvent& event) {
  sortSwitchCommand(*session_, event.GetId(), event.IsChecked());
}

// Hands over all the menus and the Publishers object, since a reset changes marks in several menus
// at once.
void MyFrame::OnResetDefaults(wxCommandEvent&) {
  resetDefaultsCommand(*session_, menus_, *publishers_);
}

void MyFrame::OnInputFormat(wxCommandEvent&) {
  showInputFormat(this);
}

void MyFrame::OnDifficulty(wxCommandEvent& event) {
  difficultyCommand(*session_, event.GetId(), event.IsChecked());
}

void MyFrame::OnDisplaySwitch(wxCommandEvent& event) {
  displaySwitchCommand(*session_, event.GetId(), event.IsChecked());
}

void MyFrame::OnFontSize(wxCommandEvent& event) {
  fontSizeCommand(*session_, event.GetId());
}

void MyFrame::OnPublisher(wxCommandEvent& event) {
  publishers_->itemCommand(*session_, event.GetId(), event.IsChecked());
}

// Needs no menu: the toolkit has already toggled the clicked item, and no other mark changes.
void MyFrame::OnColumn(wxCommandEvent& event) {
  columnCommand(*session_, event.GetId(), event.IsChecked());
}

// A preset changes marks of items the user did not click, so the command also gets the Display
// menu.
void MyFrame::OnColumnPreset(wxCommandEvent& event) {
  columnPresetCommand(*session_, *menus_.displayMenu, event.GetId());
}

void MyFrame::OnClueLimit(wxCommandEvent& event) {
  clueLimitCommand(*session_, *menus_.displayMenu, event.GetId(), event.IsChecked());
}

void MyFrame::OnRecency(wxCommandEvent& event) {
  recencyCommand(*session_, *menus_.displayMenu, event.GetId(), event.IsChecked());
}

void MyFrame::OnSinglePublisher(wxCommandEvent& event) {
  publishers_->singlePublisherCommand(*session_, event.IsChecked());
}

void MyFrame::OnSelectAllPublishers(wxCommandEvent&) {
  publishers_->selectAllCommand(*session_);
}

void MyFrame::OnSelectNoPublishers(wxCommandEvent&) {
  publishers_->selectNoneCommand(*session_);
}

void MyFrame::OnColourPublishers(wxCommandEvent& event) {
  publishers_->colourCommand(*session_, event.GetId());
}

void MyFrame::OnMarkFavorites(wxCommandEvent&) {
  publishers_->markFavoritesCommand(*session_);
}

void MyFrame::OnSelectFavorites(wxCommandEvent&) {
  publishers_->selectFavoritesCommand(*session_);
}

// The id's distance from the first history id is the entry's index: idFirstHistory gives 0,
// idFirstHistory + 2 gives 2.
void MyFrame::OnHistory(wxCommandEvent& event) {
  recallHistory(*session_, history_, event.GetId() - idFirstHistory);
}

// Like the other two lookups, this uses the session's current query and not the text standing in
// the entry line.
void MyFrame::OnGoogle(wxCommandEvent&) {
  openWebLookup(WebService::google, session_->currentQuery);
}

void MyFrame::OnWikipedia(wxCommandEvent&) {
  openWebLookup(WebService::wikipedia, session_->currentQuery);
}

void MyFrame::OnOnelook(wxCommandEvent&) {
  openWebLookup(WebService::onelook, session_->currentQuery);
}

void MyFrame::OnCheckPuzzle(wxCommandEvent&) {
  checkPuzzleCommand(*session_, this);
}

void MyFrame::OnAbout(wxCommandEvent&) {
  showAbout(this);
}

// With true, a close handler cannot veto the closing.
void MyFrame::OnExit(wxCommandEvent&) {
  Close(true);
}
