#include "app/data_dirs.h"

#include <wx/stdpaths.h>

wxString resourcesDirectory() {
  return wxStandardPaths::Get().GetResourcesDir();
}

wxString dataDirectory(const wxArrayString& args) {
  if (args.size() >= 2) return args[1];
  return resourcesDirectory();
}
