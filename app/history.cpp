#include "app/history.h"

#include <wx/control.h>
#include <wx/menu.h>

#include "app/lookup_buttons.h"
#include "app/my_text_ctrl.h"
#include "app/text_encoding.h"
#include "app/window_refs.h"
#include "listing/result_sink.h"
#include "search/search.h"

namespace {

constexpr int kHistoryPlaces = 5;
// Reset Defaults, Input format, About, a separator and Exit.
constexpr int kFileMenuOwnItems = 5;
constexpr int kFirstHistoryId = 630;

// "&" marks a mnemonic in a label: doubled it shows as typed, and the label text read back
// without mnemonics undoes the doubling.
wxString historyLabel(const wxString& text, int k) {
  return wxControl::EscapeMnemonics(text) + wxString::Format("\tCtrl-%d", k + 1);
}

wxMenuItem* historyItem(int k) {
  if (k < 0 || k >= historyCount()) return nullptr;
  return fileMenu->FindItemByPosition(k);
}

}  // namespace

int historyCount() {
  const int items = static_cast<int>(fileMenu->GetMenuItemCount());
  return items <= kFileMenuOwnItems ? 0 : items - kFileMenuOwnItems - 1;
}

wxString historyText(int k) {
  wxMenuItem* item = historyItem(k);
  return item ? item->GetItemLabelText() : wxString();
}

void pushHistory(const wxString& text) {
  const int h = historyCount();
  if (h == 0) {
    fileMenu->InsertSeparator(0);
    fileMenu->Insert(0, kFirstHistoryId, historyLabel(text, 0), wxEmptyString);
    return;
  }
  int c = kHistoryPlaces - 1;
  if (h < kHistoryPlaces) {
    fileMenu->Insert(h, kFirstHistoryId + h, "label", wxEmptyString);
    c = h;
  }
  for (; c >= 1; --c) {
    fileMenu->FindItemByPosition(c)->SetItemLabel(historyLabel(historyText(c - 1), c));
  }
  fileMenu->FindItemByPosition(0)->SetItemLabel(historyLabel(text, 0));
}

void submitQuery() {
  const wxString text = entryCtrl->GetLineText(0);
  if (text.empty()) return;
  pushHistory(text);
  Session& session = appSession();
  session.sink->clear();
  const std::string query = fromWx(text);
  runQuery(session, query);
  entryCtrl->ChangeValue(wxEmptyString);
  entryCtrl->SelectAll();
  entryCtrl->SetInsertionPointEnd();
  updateLookupButtons(query);
}

void recallHistory(int k) {
  Session& session = appSession();
  session.sink->clear();
  runQuery(session, fromWx(historyText(k)));
}
