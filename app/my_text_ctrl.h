// The query entry line: a single-line text control whose only addition is the Enter key, which
// submits its text as a query through the function its owner gave it.
#pragma once

#include <wx/textctrl.h>

#include <functional>

class MyTextCtrl : public wxTextCtrl {
 public:
  // A single-line control that delivers Enter as a command event (wxTE_PROCESS_ENTER is added)
  // and calls `onEnter` for it.
  MyTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
             const wxSize& size, long style, const wxString& name, std::function<void()> onEnter);

 private:
  void OnEnter(wxCommandEvent& event);

  std::function<void()> onEnter_;

  wxDECLARE_EVENT_TABLE();
};
