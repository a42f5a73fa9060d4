// The two information boxes of the File menu: the query syntax ("Input format") and the
// program's version ("About clue database"). Both are modal to the main window, with one OK
// button, under the busy cursor until closed.
#pragma once

#include <wx/string.h>

class wxWindow;

// The year shown with the version (kProgramVersion, which the update check compares with).
constexpr int kVersionYear = 2023;

// The input-format help, six paragraphs.
const wxString& inputFormatText();

// The About message: the name, version and year on its first line, then the credits.
wxString aboutText();

void showInputFormat(wxWindow* frame);
void showAbout(wxWindow* frame);
