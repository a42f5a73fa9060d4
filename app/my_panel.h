// The frame's only child: the entry line, the row of three lookup buttons and the result area,
// laid out by box sizers; it also routes the toolkit's log messages into the result area.
#pragma once

#include <wx/panel.h>

#include <memory>

class wxLog;
class wxTextCtrl;
class MyTextCtrl;
class RichTextSink;

class MyPanel : public wxPanel {
 public:
  // Builds the controls, sets the window references and makes the result area the session's
  // sink and the active log target.
  MyPanel(wxWindow* frame, const wxPoint& pos, const wxSize& size);
  // Makes the previous log target active again and detaches the sink from the session.
  ~MyPanel() override;

 private:
  MyTextCtrl* entryCtrl_ = nullptr;
  wxTextCtrl* resultCtrl_ = nullptr;
  wxLog* previousLog_ = nullptr;
  std::unique_ptr<RichTextSink> sink_;
};
