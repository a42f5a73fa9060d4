// The main window: a frame holding the panel, with the static event table that routes every
// menu command and button press to its handler. The handlers are thin: each hands the id and
// the item's new state to the command functions of the menus.
#pragma once

#include <wx/frame.h>

class MyPanel;

class MyFrame : public wxFrame {
 public:
  // A frame of the default style with its panel at (10, 10), 300 x 100 (the sizer decides).
  MyFrame(wxWindow* parent, const wxString& title, const wxPoint& pos, const wxSize& size);
  ~MyFrame() override;

  MyPanel* panel() const { return panel_; }

 private:
  void OnSortKey(wxCommandEvent& event);
  void OnSortSwitch(wxCommandEvent& event);
  void OnResetDefaults(wxCommandEvent& event);
  void OnInputFormat(wxCommandEvent& event);
  void OnDifficulty(wxCommandEvent& event);
  void OnDisplaySwitch(wxCommandEvent& event);
  void OnFontSize(wxCommandEvent& event);
  void OnPublisher(wxCommandEvent& event);
  void OnColumn(wxCommandEvent& event);
  void OnColumnPreset(wxCommandEvent& event);
  void OnClueLimit(wxCommandEvent& event);
  void OnRecency(wxCommandEvent& event);
  void OnSinglePublisher(wxCommandEvent& event);
  void OnSelectAllPublishers(wxCommandEvent& event);
  void OnSelectNoPublishers(wxCommandEvent& event);
  void OnColourPublishers(wxCommandEvent& event);
  void OnMarkFavorites(wxCommandEvent& event);
  void OnSelectFavorites(wxCommandEvent& event);
  void OnHistory(wxCommandEvent& event);
  void OnGoogle(wxCommandEvent& event);
  void OnWikipedia(wxCommandEvent& event);
  void OnOnelook(wxCommandEvent& event);
  void OnAbout(wxCommandEvent& event);
  void OnExit(wxCommandEvent& event);

  MyPanel* panel_;

  wxDECLARE_EVENT_TABLE();
};
