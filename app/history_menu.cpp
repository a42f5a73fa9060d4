#include "app/history_menu.h"

#include <wx/control.h>
#include <wx/menu.h>

#include "app/command_ids.h"
#include "app/history.h"

namespace {

// "&" marks a mnemonic in a label: doubled it shows as typed.
wxString historyLabel(const wxString& text, int k) {
  return wxControl::EscapeMnemonics(text) + wxString::Format("\tCtrl-%d", k + 1);
}

}  // namespace

int historyItemCount(const wxMenu& fileMenu) {
  int count = 0;
  while (count < static_cast<int>(fileMenu.GetMenuItemCount()) &&
         fileMenu.FindItemByPosition(count)->GetId() == idFirstHistory + count) {
    ++count;
  }
  return count;
}

void showHistory(wxMenu& fileMenu, const QueryHistory& history) {
  const int wanted = history.size();
  int shown = historyItemCount(fileMenu);
  if (shown == 0 && wanted > 0) fileMenu.InsertSeparator(0);
  for (; shown > wanted; --shown) fileMenu.Destroy(fileMenu.FindItemByPosition(shown - 1));
  if (shown == 0 && wanted == 0 && fileMenu.GetMenuItemCount() > 0 &&
      fileMenu.FindItemByPosition(0)->IsSeparator()) {
    fileMenu.Destroy(fileMenu.FindItemByPosition(0));
  }
  for (; shown < wanted; ++shown) {
    fileMenu.Insert(shown, idFirstHistory + shown, historyLabel(history.text(shown), shown),
                    wxEmptyString);
  }
  for (int k = 0; k < wanted; ++k) {
    fileMenu.FindItemByPosition(k)->SetItemLabel(historyLabel(history.text(k), k));
  }
}
