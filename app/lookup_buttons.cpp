#include "app/lookup_buttons.h"

#include <wx/button.h>

#include "app/startup.h"
#include "app/window_refs.h"
#include "db/clue_database.h"
#include "db/hit_counts.h"

std::string netdataPath() {
  return dataFilePath(resourcesDirectory().ToStdWstring(), "netdata");
}

void updateLookupButtons(std::string_view text) {
  LookupInfo info;
  if (isLookupText(text)) info = lookupHits(netdataPath(), text);
  if (wikipediaButton) wikipediaButton->Enable(info.inWikipedia);
  if (onelookButton) onelookButton->Enable(info.inOnelook);
  if (googleButton) {
    googleButton->Enable(true);
    googleButton->SetLabel(wxString::FromAscii(googleButtonLabel(info).c_str()));
  }
}
