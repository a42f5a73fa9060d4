// Every file dialog of the program goes through here, so the window tests can choose a file
// without a person, as they answer message boxes (message_box.h).
#pragma once

#include <wx/string.h>
#include <wx/window.h>

#include <functional>

// Chooses instead of a dialog: gets the dialog's message and wildcard (as wxFileDialog takes
// them), returns the path chosen, or an empty text for a dialog cancelled.
using FileDialogHook = std::function<wxString(const wxString& message, const wxString& wildcard)>;

// Installs `hook` for all later dialogs; an empty hook shows real dialogs again.
void setFileDialogHook(FileDialogHook hook);

// Shows a modal dialog with `parent` for opening one existing file, or asks the hook when one is
// installed. The path chosen, or an empty text when the dialog was cancelled.
wxString chooseFileToOpen(wxWindow* parent, const wxString& message, const wxString& wildcard);
