#include "app/help_about.h"

#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "app/message_box.h"
#include "app/version_number.h"

const wxString& inputFormatText() {
  static const wxString text =
      "Find clues for a word by simply entering it.  ? can be used for any single character, so "
      "that O?T will match (among others) OAT and OFT.  @ matches any vowel, so that O@T will not "
      "match OFT.  # matches any consonant, so that O#T will not match OAT.  # and @ both match "
      "Y.\n\n"
      "[xyz] matches any single character that is x, y, or z.  So thequery H[AE]LLO matches both "
      "HALLO and HELLO.\n\n"
      "[-xyz] matches any single character that is NOT x, y, or z.  Sothe query H[-AE]LLO matches "
      "HULLO but not HALLO or HELLO.\n\n"
      "* matches any sequence of characters (including no characters at all) so that O*T, in "
      "addition to OAT and OFT, matches ORDERINTHECOURT and a host of other possibilities.  To "
      "match a sequence of one or more characters, use *? or ?*.\n\n"
      "If you enter a long \"word\" that includes at least one space, the database attempts to "
      "split it into small pieces suitable for inclusion in a quip puzzle.\n\n"
      "You can also search the database for specific clues.  To do this, enter a \"word\" with a "
      "colon, such as \"maned : horse\". The first part is the word you're searching for (in this "
      "case, \"maned\").  The second part is a string that will appear in any clue displayed.  You "
      "can use the wildcard symbols @ # * [ ] in either the word part (maned) or the clue part "
      "(horse). If you want to require multiple strings to be in the clue, separate them with an & "
      "as in the query \"maned : lion & horse\". If you want to exclude a phrase in the clue, just "
      "precede it with a - as in the query \"maned : -lion\". ";
  return text;
}

wxString aboutText() {
  return wxString::Format(
      "wordlode %s, %d\n"
      "A clue lookup tool for crossword constructors.\n"
      "Written by the wordlode developers, built on wxWidgets.\n\n",
      kProgramVersion, kVersionYear);
}

void showInputFormat(wxWindow* frame) {
  wxBusyCursor busy;
  showMessageBox(frame, inputFormatText(), "Input format", wxOK | wxICON_INFORMATION);
}

void showAbout(wxWindow* frame) {
  wxBusyCursor busy;
  showMessageBox(frame, aboutText(), "About clue database", wxOK | wxICON_INFORMATION);
}
