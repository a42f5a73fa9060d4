// Where the window program finds its files: the database directory from the command line or
// the toolkit's resources directory, which also holds "netdata".
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

// The data directory: the first argument after the program name exactly as typed, or the
// toolkit's resources directory for the application (PREFIX/share/wordlode on Unix, where
// PREFIX is the parent of the executable's "bin" directory).
wxString dataDirectory(const wxArrayString& args);

// The default database location, wxStandardPaths' resources directory. Needs the application
// name "wordlode" set.
wxString resourcesDirectory();
