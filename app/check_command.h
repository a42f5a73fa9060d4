// The Tools menu's "Check puzzle…": a puzzle file or clue-use file chosen in a file dialog is
// checked against the database and its freshness report written into the result area, as
// wordlode-query --check writes it.
#pragma once

#include <wx/window.h>

struct Session;

// The caption of the command's dialogs.
constexpr const char* kCheckPuzzleCaption = "Check puzzle";

// Asks for a file (file_dialog.h) and writes its report through the session's sink, which is
// cleared first, with the settings' filters (the recency menu bounds the uses counted). A file
// that cannot be read is named in a message box with the reader's message, and the result area
// stays as it was; a cancelled dialog does nothing.
void checkPuzzleCommand(Session& session, wxWindow* parent);
