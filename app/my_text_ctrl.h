// The query entry line: a single-line text control whose only addition is the Enter key, which
// submits its text as a query.
#pragma once

#include <wx/textctrl.h>

class MyTextCtrl : public wxTextCtrl {
 public:
  // A single-line control that delivers Enter as a command event (wxTE_PROCESS_ENTER is added).
  MyTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
             const wxSize& size, long style, const wxString& name);

 private:
  void OnEnter(wxCommandEvent& event);

  wxDECLARE_EVENT_TABLE();
};
