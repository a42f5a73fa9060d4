// Copy in the result area: the selection goes to the clipboard as one plain UTF-8 text. The text
// view's own copy puts the selected range, tags and all, into a buffer of its own and offers it
// as rich text too, which for a listing of hundreds of thousands of styled lines takes tens of
// seconds and holds hundreds of megabytes.
#pragma once

#include <wx/textctrl.h>

// From now on every copy from the multi-line `ctrl` (the keyboard's, the context menu's and
// wxTextCtrl::Copy) puts its selected text, as shown, on the clipboard as plain text only; with
// nothing selected the clipboard stays as it was. Does nothing where the control is not a GTK
// text view.
void copySelectionAsPlainText(wxTextCtrl& ctrl);
