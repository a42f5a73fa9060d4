// After each submitted query: enable the lookup buttons for what the hit-count file knows of the
// text and label the Google button with its hit count.
#pragma once

#include <string>
#include <string_view>

class wxButton;

// The three buttons under the entry line, as the panel created them.
struct LookupButtons {
  wxButton* googleButton = nullptr;
  wxButton* wikipediaButton = nullptr;
  wxButton* onelookButton = nullptr;
};

// Where "netdata" is read from: the resources directory, also when a data directory was given.
std::string netdataPath();

// Looks `text` up (only when it is letters and white space) and sets the three `buttons`. With
// no file at netdataPath() nothing is known of any text: all three are enabled for every text,
// Google with its plain label.
void updateLookupButtons(const LookupButtons& buttons, std::string_view text);
