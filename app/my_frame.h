// The main window and the owner of everything the window program keeps: the session (database,
// settings, current query), the panel with its controls, the menus, the Publishers menu's
// record of present publishers and the query history. Its static event table routes every
// menu command and button press to a handler that hands the command functions exactly the
// parts they act on.
#pragma once

#include <wx/frame.h>

#include <memory>

#include "app/history.h"
#include "app/menus.h"

class MyPanel;
class PublishersMenu;
class RichTextSink;
struct Session;

class MyFrame : public wxFrame {
 public:
  // A frame of the default style that takes over `session` (settings loaded, database not yet)
  // and creates its panel at (10, 10), 300 x 100 (the sizer decides); the result area becomes
  // the session's sink, and the session's searches are written in parts for it to show while
  // they are made.
  MyFrame(std::unique_ptr<Session> session, wxWindow* parent, const wxString& title,
          const wxPoint& pos, const wxSize& size);
  ~MyFrame() override;

  // Builds the six menus with their marks from the settings and attaches the bar. Once.
  void buildMenus();
  // Fills the Publishers menu from the publishers the loaded database lists. Once, after
  // buildMenus and the database load.
  void fillPublishersMenu();

  // What Enter in the entry line does (see submitQuery in query_entry.h).
  void submitQuery();

  Session& session() { return *session_; }
  MyPanel& panel() { return *panel_; }
  // Valid after buildMenus.
  const Menus& menus() const { return menus_; }
  PublishersMenu& publishers() { return *publishers_; }
  QueryHistory& history() { return history_; }
  // The result area's sink, which writes long listings in slices.
  RichTextSink& sink() { return *sink_; }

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
  void OnCheckPuzzle(wxCommandEvent& event);
  void OnAbout(wxCommandEvent& event);
  void OnExit(wxCommandEvent& event);

  std::unique_ptr<Session> session_;
  MyPanel* panel_;
  std::unique_ptr<RichTextSink> sink_;
  Menus menus_;
  std::unique_ptr<PublishersMenu> publishers_;
  QueryHistory history_;

  wxDECLARE_EVENT_TABLE();
};
