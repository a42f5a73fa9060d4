#include "app/lookup_buttons.h"

#include <wx/button.h>

#include "app/data_dirs.h"
#include "db/database_files.h"
#include "db/hit_counts.h"

std::string netdataPath() {
  return dataFilePath(pathBytes(resourcesDirectory().ToStdWstring()), "netdata");
}

void updateLookupButtons(const LookupButtons& buttons, std::string_view text) {
  LookupInfo info;
  if (isLookupText(text)) info = lookupHits(netdataPath(), text);
  buttons.wikipediaButton->Enable(info.inWikipedia);
  buttons.onelookButton->Enable(info.inOnelook);
  buttons.googleButton->Enable(true);
  buttons.googleButton->SetLabel(wxString::FromAscii(googleButtonLabel(info).c_str()));
}
