#include "db/default_data_dir.h"

#include <unistd.h>

#include <climits>

#ifndef WORDLODE_DATA_DIR
#error "WORDLODE_DATA_DIR must name the installed data directory"
#endif

std::string dataDirectoryForExecutable(const std::string& executablePath,
                                       const std::string& installedDataDir) {
  const size_t slash = executablePath.rfind('/');
  if (slash == std::string::npos) return installedDataDir;
  const std::string dir = executablePath.substr(0, slash);
  const size_t parentSlash = dir.rfind('/');
  if (parentSlash == std::string::npos || dir.compare(parentSlash + 1, std::string::npos, "bin"))
    return installedDataDir;
  return dir.substr(0, parentSlash) + "/share/wordlode";
}

std::string defaultDataDirectory() {
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
  // A path that fills the buffer may have been cut; treat it as unknown.
  const std::string exe = n > 0 && static_cast<size_t>(n) < sizeof buf ? std::string(buf, n) : "";
  return dataDirectoryForExecutable(exe, WORDLODE_DATA_DIR);
}
