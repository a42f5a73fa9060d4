#include "app/my_text_ctrl.h"

#include "app/history.h"

wxBEGIN_EVENT_TABLE(MyTextCtrl, wxTextCtrl) EVT_TEXT_ENTER(wxID_ANY,
                                                           MyTextCtrl::OnEnter) wxEND_EVENT_TABLE()

    MyTextCtrl::MyTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value,
                           const wxPoint& pos, const wxSize& size, long style, const wxString& name)
    : wxTextCtrl(parent, id, value, pos, size, style | wxTE_PROCESS_ENTER, wxDefaultValidator,
                 name) {}

void MyTextCtrl::OnEnter(wxCommandEvent&) {
  submitQuery();
}
