// What the window tests record about start-up at the moment of the update check (step 9): the
// frame must be shown with its menus, the settings file written, and the database not loaded.
#pragma once

#include <wx/colour.h>
#include <wx/string.h>

#include <cstdint>

class MyFrame;

struct StartupProbe {
  wxString dataDir;
  bool called = false;
  bool frameShown = false;
  bool menuBarAttached = false;
  bool publishersMenuEmpty = false;
  bool settingsFileWritten = false;
  uintmax_t settingsFileSize = 0;
  size_t entriesLoaded = 0;
  bool resultAreaEmpty = false;
  // Right after start-up: the theme groups held as a file read on first need, and the pairs
  // of it read by then.
  bool themeGroupsOnFirstNeed = false;
  uint64_t themeGroupPairsRead = UINT64_MAX;

  // The entry line and buttons right after start-up, before any test touched them.
  struct Entry {
    wxString value;
    long insertionPoint = -1;
    long selectionFrom = -1, selectionTo = -1;
    wxColour foreground, background;
    bool focused = false;
    bool buttonsEnabled[3] = {true, true, true};
    bool resultAreaEmpty = false;
  } entry;
};

StartupProbe& startupProbe();

namespace windowtest {
// Stands in for the update check during start-up and fills startupProbe().
void probeStartupAtUpdateCheck(MyFrame& frame);
// Fills startupProbe().entry from `frame`; called once start-up has returned.
void probeEntryLine(MyFrame& frame);
}  // namespace windowtest
