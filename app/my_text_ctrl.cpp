/*
 * Forwards the Enter key to a stored callback: the constructor forces the style that makes the
 * toolkit send the event, and the event table routes it to OnEnter.
 */
#include "app/my_text_ctrl.h"

#include <utility>

// clang-format off
wxBEGIN_EVENT_TABLE(MyTextCtrl, wxTextCtrl)
  EVT_TEXT_ENTER(wxID_ANY, MyTextCtrl::OnEnter)
wxEND_EVENT_TABLE();
// clang-format on

MyTextCtrl::MyTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                       const wxSize& size, long style, const wxString& name,
                       std::function<void()> onEnter)
    : wxTextCtrl(parent, id, value, pos, size, style | wxTE_PROCESS_ENTER, wxDefaultValidator,
                 name),
      onEnter_(std::move(onEnter)) {}

void MyTextCtrl::OnEnter(wxCommandEvent&) {
  // With an empty function Enter does nothing.
  if (onEnter_) onEnter_();
}
