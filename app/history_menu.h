// The history at the head of the File menu: position k is the normal item 630 + k labelled with
// the query and "\tCtrl-<k+1>", and a separator below the last one sets them apart from the
// menu's own items.
#pragma once

class QueryHistory;
class wxMenu;

// Brings the history items of `fileMenu` in line with `history`: items are inserted or removed
// at the head so that there is one per query, every label is written from the value, and the
// separator is there exactly when the history is not empty.
void showHistory(wxMenu& fileMenu, const QueryHistory& history);

// The number of history items at the head of `fileMenu` (0..5).
int historyItemCount(const wxMenu& fileMenu);
