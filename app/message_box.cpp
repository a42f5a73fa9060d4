/*
 * Answers a modal message box either through an installed hook or through a real dialog, whose
 * button ids are translated into wxMessageBox's answer flags.
 */
#include "app/message_box.h"

#include <wx/msgdlg.h>

#include <utility>

namespace {
MessageBoxHook& hook() {
  // Constructed on first use, so installing a hook works even during another file's static
  // initialisation.
  static MessageBoxHook installed;
  return installed;
}
}  // namespace

void setMessageBoxHook(MessageBoxHook newHook) {
  hook() = std::move(newHook);
}

int showMessageBox(wxWindow* parent, const wxString& message, const wxString& caption, long style) {
  if (hook()) return hook()(message, caption, style);
  wxMessageDialog dialog(parent, message, caption, style);
  // wxMessageBox's answers, so that callers and the hook speak the same values.
  switch (dialog.ShowModal()) {
    case wxID_OK:
      return wxOK;
    case wxID_CANCEL:
      return wxCANCEL;
    case wxID_YES:
      return wxYES;
    case wxID_NO:
      return wxNO;
    default:
      return wxCANCEL;
  }
}
