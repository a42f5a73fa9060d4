// What Enter in the entry line and the history items do: submit a query, or run a recent one
// again. Each receives the parts of the window it acts on.
#pragma once

class MyTextCtrl;
class QueryHistory;
class wxMenu;
struct LookupButtons;
struct Session;

// The Enter key: puts the first line of `entryCtrl` at the top of `history` and shows it in
// `fileMenu`, clears the result area, runs the query in `session`, empties the entry line and
// sets the lookup `buttons`, all under the busy cursor (which the result area keeps on while it
// still writes a long listing). An empty line does nothing.
void submitQuery(Session& session, MyTextCtrl& entryCtrl, QueryHistory& history, wxMenu& fileMenu,
                 const LookupButtons& buttons);

// Clears the result area and runs the query of history position `k` (0..4) again; the history,
// the entry line and the lookup buttons stay as they are. A position without a query only
// moves the empty result area to its start.
void recallHistory(Session& session, const QueryHistory& history, int k);
