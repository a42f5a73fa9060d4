#include "app/query_entry.h"

#include <wx/utils.h>

#include "app/history.h"
#include "app/history_menu.h"
#include "app/lookup_buttons.h"
#include "app/my_text_ctrl.h"
#include "app/text_encoding.h"
#include "listing/result_sink.h"
#include "search/search.h"

void submitQuery(Session& session, MyTextCtrl& entryCtrl, QueryHistory& history, wxMenu& fileMenu,
                 const LookupButtons& buttons) {
  const wxString text = entryCtrl.GetLineText(0);
  if (text.empty()) return;
  wxBusyCursor busy;
  history.push(text);
  showHistory(fileMenu, history);
  session.sink->clear();
  const std::string query = fromWx(text);
  runQuery(session, query);
  entryCtrl.ChangeValue(wxEmptyString);
  entryCtrl.SelectAll();
  entryCtrl.SetInsertionPointEnd();
  updateLookupButtons(buttons, query);
}

void recallHistory(Session& session, const QueryHistory& history, int k) {
  wxBusyCursor busy;
  session.sink->clear();
  runQuery(session, fromWx(history.text(k)));
}
