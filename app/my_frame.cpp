#include "app/my_frame.h"

#include "app/command_ids.h"
#include "app/help_about.h"
#include "app/history.h"
#include "app/my_panel.h"
#include "app/option_commands.h"
#include "app/publishers_menu.h"
#include "app/web_lookup.h"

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
  EVT_MENU(idAbout, MyFrame::OnAbout)
  EVT_MENU(idExit, MyFrame::OnExit)
wxEND_EVENT_TABLE()
    // clang-format on

    MyFrame::MyFrame(wxWindow* parent, const wxString& title, const wxPoint& pos,
                     const wxSize& size)
    : wxFrame(parent, wxID_ANY, title, pos, size, wxDEFAULT_FRAME_STYLE) {
  panel_ = new MyPanel(this, wxPoint(10, 10), wxSize(300, 100));
}

MyFrame::~MyFrame() = default;

void MyFrame::OnSortKey(wxCommandEvent& event) {
  sortKeyCommand(event.GetId(), event.IsChecked());
}

void MyFrame::OnSortSwitch(wxCommandEvent& event) {
  sortSwitchCommand(event.GetId(), event.IsChecked());
}

void MyFrame::OnResetDefaults(wxCommandEvent&) {
  resetDefaultsCommand();
}

void MyFrame::OnInputFormat(wxCommandEvent&) {
  showInputFormat(this);
}

void MyFrame::OnDifficulty(wxCommandEvent& event) {
  difficultyCommand(event.GetId(), event.IsChecked());
}

void MyFrame::OnDisplaySwitch(wxCommandEvent& event) {
  displaySwitchCommand(event.GetId(), event.IsChecked());
}

void MyFrame::OnFontSize(wxCommandEvent& event) {
  fontSizeCommand(event.GetId());
}

void MyFrame::OnPublisher(wxCommandEvent& event) {
  publisherItemCommand(event.GetId(), event.IsChecked());
}

void MyFrame::OnColumn(wxCommandEvent& event) {
  columnCommand(event.GetId(), event.IsChecked());
}

void MyFrame::OnColumnPreset(wxCommandEvent& event) {
  columnPresetCommand(event.GetId());
}

void MyFrame::OnClueLimit(wxCommandEvent& event) {
  clueLimitCommand(event.GetId(), event.IsChecked());
}

void MyFrame::OnRecency(wxCommandEvent& event) {
  recencyCommand(event.GetId(), event.IsChecked());
}

void MyFrame::OnSinglePublisher(wxCommandEvent& event) {
  singlePublisherCommand(event.IsChecked());
}

void MyFrame::OnSelectAllPublishers(wxCommandEvent&) {
  selectAllPublishersCommand();
}

void MyFrame::OnSelectNoPublishers(wxCommandEvent&) {
  selectNoPublishersCommand();
}

void MyFrame::OnColourPublishers(wxCommandEvent& event) {
  colourPublishersCommand(event.GetId());
}

void MyFrame::OnMarkFavorites(wxCommandEvent&) {
  markFavoritesCommand();
}

void MyFrame::OnSelectFavorites(wxCommandEvent&) {
  selectFavoritesCommand();
}

void MyFrame::OnHistory(wxCommandEvent& event) {
  recallHistory(event.GetId() - idFirstHistory);
}

void MyFrame::OnGoogle(wxCommandEvent&) {
  openWebLookup(WebService::google);
}

void MyFrame::OnWikipedia(wxCommandEvent&) {
  openWebLookup(WebService::wikipedia);
}

void MyFrame::OnOnelook(wxCommandEvent&) {
  openWebLookup(WebService::onelook);
}

void MyFrame::OnAbout(wxCommandEvent&) {
  showAbout(this);
}

void MyFrame::OnExit(wxCommandEvent&) {
  Close(true);
}
