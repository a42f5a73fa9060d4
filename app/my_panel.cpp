#include "app/my_panel.h"

#include <wx/button.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "app/command_ids.h"
#include "app/my_text_ctrl.h"
#include "app/rich_text_sink.h"
#include "app/window_refs.h"
#include "search/search.h"

MyPanel::MyPanel(wxWindow* frame, const wxPoint& pos, const wxSize& size)
    : wxPanel(frame, wxID_ANY, pos, size, wxTAB_TRAVERSAL | wxNO_BORDER, "panel") {
  // Created first, so it comes first in the tab order.
  resultCtrl_ =
      new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxPoint(5, 260), wxSize(630, 100),
                     wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH, wxDefaultValidator, "text");
  resultCtrl_->SetDefaultStyle(resultDefaultStyle());
  resultCtrl = resultCtrl_;

  previousLog_ = wxLog::SetActiveTarget(new wxLogTextCtrl(resultCtrl_));

  entryCtrl_ = new MyTextCtrl(this, wxID_ANY, "Enter word", wxDefaultPosition, wxDefaultSize,
                              wxTE_PROCESS_ENTER, "text");
  entryCtrl_->SetForegroundColour(wxColour(0, 0, 255));
  entryCtrl_->SetBackgroundColour(wxColour(192, 192, 192));
  entryCtrl_->SetInsertionPointEnd();
  entryCtrl_->SetFocus();
  // GTK selects an entry's whole text when it takes the focus; the prompt is to stay unselected
  // with the caret after it.
  entryCtrl_->SetInsertionPointEnd();
  entryCtrl = entryCtrl_;

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  googleButton = new wxButton(this, idGoogleButton, "Google", wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, "button");
  wikipediaButton = new wxButton(this, idWikipediaButton, "Wikipedia", wxDefaultPosition,
                                 wxDefaultSize, 0, wxDefaultValidator, "button");
  onelookButton = new wxButton(this, idOnelookButton, "Onelook", wxDefaultPosition, wxDefaultSize,
                               0, wxDefaultValidator, "button");
  for (wxButton* button : {googleButton, wikipediaButton, onelookButton}) {
    button->Disable();
    buttons->Add(button, 1, wxEXPAND, 0);
  }

  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(entryCtrl_, 0, wxEXPAND | wxALL, 10);
  column->Add(buttons, 0, wxEXPAND | wxALL, 10);
  column->Add(resultCtrl_, 1, wxEXPAND | wxALL, 10);
  SetAutoLayout(true);
  SetSizer(column);

  Session& session = appSession();
  sink_ = std::make_unique<RichTextSink>(*resultCtrl_, session.settings);
  session.sink = sink_.get();
}

MyPanel::~MyPanel() {
  Session& session = appSession();
  if (session.sink == sink_.get()) session.sink = nullptr;
  delete wxLog::SetActiveTarget(previousLog_);
}
