// The GTK side of the result area, for the sink that writes into the text view's own buffer
// (wxGTK only): finding the buffer behind a wxTextCtrl, tags made from wx styles, and quiet
// writing.
#pragma once

#include <gtk/gtk.h>
#include <wx/textctrl.h>

// The GtkTextBuffer behind a multi-line `ctrl`, or null when the control is not built that way.
// Take it while the control is not frozen: freezing swaps a dummy buffer into the view.
GtkTextBuffer* bufferOf(wxTextCtrl& ctrl);

// A tag of `buffer` carrying everything `style` sets (colours, font), so a run costs one tag
// application.
GtkTextTag* createTag(GtkTextBuffer* buffer, const wxTextAttr& style);

// While it lives, the control's own handlers on `buffer` (change events, default style, input
// method), which all carry the control as their data, are blocked: the sink applies its styles
// itself and nobody listens for the events.
class HandlersBlocked {
 public:
  HandlersBlocked(GtkTextBuffer* buffer, wxTextCtrl& ctrl);
  ~HandlersBlocked();
  HandlersBlocked(const HandlersBlocked&) = delete;
  HandlersBlocked& operator=(const HandlersBlocked&) = delete;

 private:
  GtkTextBuffer* buffer_;
  void* ctrl_;
};
