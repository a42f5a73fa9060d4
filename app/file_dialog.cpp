#include "app/file_dialog.h"

#include <wx/filedlg.h>

#include <utility>

namespace {
FileDialogHook& hook() {
  static FileDialogHook installed;
  return installed;
}
}  // namespace

void setFileDialogHook(FileDialogHook newHook) {
  hook() = std::move(newHook);
}

wxString chooseFileToOpen(wxWindow* parent, const wxString& message, const wxString& wildcard) {
  if (hook()) return hook()(message, wildcard);
  wxFileDialog dialog(parent, message, wxEmptyString, wxEmptyString, wildcard,
                      wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}
