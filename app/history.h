// The query entry line and the five-place history at the top of the File menu: Enter submits
// the line as a query, and the history items (Ctrl-1 newest ... Ctrl-5 oldest) run theirs again.
#pragma once

#include <wx/string.h>

#include <string>

// The Enter key of entryCtrl: puts its first line at the top of the history, clears the result
// area, runs the query, empties the entry line and sets the lookup buttons. An empty line does
// nothing.
void submitQuery();

// Puts `text` at position 0 of the history, moving the others down; the sixth is dropped.
void pushHistory(const wxString& text);

// The number of history items now in the File menu (0..5).
int historyCount();

// The query text of history position `k` exactly as it was typed ("" when there is none).
wxString historyText(int k);

// Clears the result area and runs the query of history position `k` (0..4) again; the history,
// the entry line and the lookup buttons stay as they are.
void recallHistory(int k);
