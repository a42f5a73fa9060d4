// The start-up sequence of the window program, in its fixed order: settings, the frame and its
// menus, the update check, then the database load and the Publishers menu under the busy
// cursor. Factored out of MyApp so that the window tests start the very same way.
#pragma once

#include <wx/app.h>
#include <wx/string.h>

#include <string>

class ClueDatabase;
class MyFrame;
class wxWindow;
struct LoadStatus;

// What the program sets before starting up: the user's locale for texts (LC_ALL from the
// environment) with numbers kept in the "C" form, so that the number fields of the data files
// and labels read and print the same everywhere; the application name "wordlode"; the install
// prefix for an executable outside any "bin" directory (the one configured at build time, not
// the toolkit's guess /usr/local); and PNG reading for the icon.
void prepareApplication(wxApp& app);

struct StartupOptions {
  wxString dataDir;
  // Step 9; the window tests put a probe here instead of asking the network.
  void (*updateCheck)(MyFrame& frame) = nullptr;
};

// Runs the whole sequence and returns the shown frame, which owns the session it made. Ends the
// process with status 1 when the database does not load (a file missing, unreadable, no regular
// file, cut short, or the two not belonging together), after reportLoadFailure.
MyFrame* startUp(const StartupOptions& options);

// From now on, a block read of `db` that finds `cluedata` (at `dataPath`) changed in place, or
// the first that finds a block damaged, puts one line in the result area's log, once the running
// command is over. What was read stays in view; after a change nothing more is read from the
// file, and a damaged block reads as absent (see ClueDatabase::readFault).
void logReadFaults(ClueDatabase& db, const std::string& dataPath);

// From now on, the first save of the settings file in this run that fails puts one line in the
// result area's log, once the running command and its listing are done: the file's path and the
// reason for `error`. Later failures say nothing more; the settings stay as changed for the
// run. `earlier` is the errno of a save that failed before the frame existed (0: none), said
// the same way.
void logFailedSaves(MyFrame& frame, int earlier);

// The line for a settings file at `path` that could not be written for `error`:
// "wordlode: cannot save the settings in PATH: REASON", PATH made absolute.
std::string failedSaveLine(const std::string& path, int error);

// Says why the database did not load: the loader's line on standard error, then that line and
// how a database is made in a modal message box "wordlode" over `parent` (through
// showMessageBox), so that a window started from the desktop menu does not vanish without a word.
void reportLoadFailure(wxWindow* parent, const LoadStatus& status);
