#include "db/default_data_dir.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

#ifndef WORDLODE_DATA_DIR
#error "WORDLODE_DATA_DIR must name the installed data directory"
#endif

// The window toolkit takes everything before the last "/bin/" of the executable's path as the
// install prefix, wherever that "bin" is; the same rule keeps both programs on one directory.
std::string dataDirectoryForExecutable(const std::string& executablePath,
                                       const std::string& installedDataDir) {
  const size_t bin = executablePath.rfind("/bin/");
  if (bin == std::string::npos) return installedDataDir;
  return executablePath.substr(0, bin) + "/share/wordlode";
}

std::string defaultDataDirectory() {
  // The toolkit lets this variable override its data directory; honour it as well.
  if (const char* overridden = std::getenv("WX_WORDLODE_DATA_DIR"); overridden && *overridden)
    return overridden;
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
  // A path that fills the buffer may have been cut; treat it as unknown.
  const std::string exe = n > 0 && static_cast<size_t>(n) < sizeof buf ? std::string(buf, n) : "";
  return dataDirectoryForExecutable(exe, WORDLODE_DATA_DIR);
}
