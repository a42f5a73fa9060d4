// Every modal message box of the program goes through here, so the window tests can answer
// them without a person.
#pragma once

#include <wx/string.h>
#include <wx/window.h>

#include <functional>

// Answers a box instead of showing it: gets the message, the caption and the wxMessageBox
// style, returns what the box would (wxOK, wxCANCEL, ...).
using MessageBoxHook = std::function<int(const wxString&, const wxString&, long)>;

// Installs `hook` for all later boxes; an empty hook shows real boxes again.
void setMessageBoxHook(MessageBoxHook hook);

// Shows a modal wxMessageDialog with `parent`, or asks the hook when one is installed.
int showMessageBox(wxWindow* parent, const wxString& message, const wxString& caption,
                   long style);
