#include "app/lookup_buttons.h"

#include <sys/stat.h>
#include <wx/button.h>

#include "app/data_dirs.h"
#include "db/database_files.h"
#include "db/hit_counts.h"

std::string netdataPath() {
  return dataFilePath(pathBytes(resourcesDirectory().ToStdWstring()), "netdata");
}

void updateLookupButtons(const LookupButtons& buttons, std::string_view text) {
  const std::string path = netdataPath();
  LookupInfo info;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    // The default install ships no hit counts: greying the buttons would then say "unknown"
    // of every word, and the services can answer for themselves.
    info.inWikipedia = info.inOnelook = true;
  } else if (isLookupText(text)) {
    info = lookupHits(path, text);
  }
  buttons.wikipediaButton->Enable(info.inWikipedia);
  buttons.onelookButton->Enable(info.inOnelook);
  buttons.googleButton->Enable(true);
  buttons.googleButton->SetLabel(wxString::FromAscii(googleButtonLabel(info).c_str()));
}
