// Where the database files live when no data directory is given: the window program's
// resources directory, PREFIX/share/wordlode, found the same way without the window toolkit.
#pragma once

#include <string>

// The directory for an executable at `executablePath` (an absolute path, or empty when it is
// unknown): PREFIX/share/wordlode where PREFIX is everything before the last "/bin/" of the
// path; otherwise `installedDataDir`.
std::string dataDirectoryForExecutable(const std::string& executablePath,
                                       const std::string& installedDataDir);

// The default data directory of the running program: $WX_WORDLODE_DATA_DIR when set, else from
// /proc/self/exe and the data directory configured at build time. Never empty.
std::string defaultDataDirectory();
