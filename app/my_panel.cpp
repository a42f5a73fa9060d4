#include "app/my_panel.h"

#include <wx/button.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <utility>

#include "app/command_ids.h"
#include "app/my_text_ctrl.h"
#include "app/plain_text_copy.h"
#include "app/rich_text_sink.h"

namespace {

wxTextCtrl* createResultCtrl(wxWindow* panel) {
  auto* ctrl =
      new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxPoint(5, 260), wxSize(630, 100),
                     wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH, wxDefaultValidator, "text");
  const wxTextAttr style = resultDefaultStyle();
  ctrl->SetDefaultStyle(style);
  // The runs draw black on white: the area around and between them takes the same page colour,
  // whatever the desktop theme's colours are (a dark theme would frame each run in a box).
  ctrl->SetBackgroundColour(style.GetBackgroundColour());
  ctrl->SetForegroundColour(style.GetTextColour());
  copySelectionAsPlainText(*ctrl);
  return ctrl;
}

MyTextCtrl* createEntryCtrl(wxWindow* panel, std::function<void()> submitQuery) {
  auto* ctrl = new MyTextCtrl(panel, wxID_ANY, "Enter word", wxDefaultPosition, wxDefaultSize,
                              wxTE_PROCESS_ENTER, "text", std::move(submitQuery));
  ctrl->SetForegroundColour(wxColour(0, 0, 255));
  ctrl->SetBackgroundColour(wxColour(192, 192, 192));
  ctrl->SetInsertionPointEnd();
  ctrl->SetFocus();
  // GTK selects an entry's whole text when it takes the focus; the prompt is to stay unselected
  // with the caret after it.
  ctrl->SetInsertionPointEnd();
  return ctrl;
}

// Buttons start disabled; other code reaches them through lookupButtons.
wxButton* createButton(wxWindow* panel, int id, const char* label) {
  auto* button = new wxButton(panel, id, label, wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, "button");
  button->Disable();
  return button;
}

}  // namespace

MyPanel::MyPanel(wxWindow* frame, const wxPoint& pos, const wxSize& size,
                 std::function<void()> submitQuery)
    : wxPanel(frame, wxID_ANY, pos, size, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      resultCtrl(createResultCtrl(this)),
      previousLog_(wxLog::SetActiveTarget(new wxLogTextCtrl(resultCtrl))),
      entryCtrl(createEntryCtrl(this, std::move(submitQuery))),
      googleButton(createButton(this, idGoogleButton, "Google")),
      wikipediaButton(createButton(this, idWikipediaButton, "Wikipedia")),
      onelookButton(createButton(this, idOnelookButton, "Onelook")) {
  // Equal proportions give the three buttons the same share of the row's width.
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  for (wxButton* button : {googleButton, wikipediaButton, onelookButton}) {
    buttons->Add(button, 1, wxEXPAND, 0);
  }
  // Entry line and buttons keep their natural height (proportion 0), and the result area takes all
  // the remaining height (proportion 1).
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(entryCtrl, 0, wxEXPAND | wxALL, 10);
  column->Add(buttons, 0, wxEXPAND | wxALL, 10);
  column->Add(resultCtrl, 1, wxEXPAND | wxALL, 10);
  SetAutoLayout(true);
  SetSizer(column);
}

// Runs before the base class destroys the child controls, so the log stops writing to the result
// area while that still exists. SetActiveTarget returns the target being replaced, the one the
// constructor allocated, which is deleted here.
MyPanel::~MyPanel() {
  delete wxLog::SetActiveTarget(previousLog_);
}
