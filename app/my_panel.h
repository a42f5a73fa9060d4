// The frame's only child: the entry line, the row of three lookup buttons and the result area,
// laid out by box sizers; it also routes the toolkit's log messages into the result area.
#pragma once

#include <wx/panel.h>

#include <functional>

#include "app/lookup_buttons.h"

class wxButton;
class wxLog;
class wxTextCtrl;
class MyTextCtrl;

class MyPanel : public wxPanel {
 public:
  // Builds the controls and makes the result area the active log target. Enter in the entry
  // line calls `submitQuery`.
  MyPanel(wxWindow* frame, const wxPoint& pos, const wxSize& size,
          std::function<void()> submitQuery);
  // Makes the previous log target active again.
  ~MyPanel() override;

  LookupButtons lookupButtons() const { return {googleButton, wikipediaButton, onelookButton}; }

  // The controls, children of the panel, created in the order of the members (which is the tab
  // order) and never replaced. The log target moves to the result area before the entry line
  // exists.
  wxTextCtrl* const resultCtrl;

 private:
  wxLog* const previousLog_;

 public:
  MyTextCtrl* const entryCtrl;
  wxButton* const googleButton;
  wxButton* const wikipediaButton;
  wxButton* const onelookButton;
};
