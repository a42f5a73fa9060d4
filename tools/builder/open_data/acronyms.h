// Abbreviations and acronyms from V.E.R.A., the Virtual Entity of Relevant Acronyms (dict-vera),
// clued by what they stand for: UCLA "University of California at Los Angeles (abbr.)", EDT
// "Eastern Daylight Time (abbr.)".
#pragma once

#include <string>
#include <string_view>

#include "tools/builder/open_data/clue_pairs.h"
#include "tools/builder/open_data/dictd.h"

// The expansion of one article ("EDT\n       Eastern Daylight Time [-0400] (TZ, EST, USA)\n"):
// its lines after the headword joined, without the trailing note of the fields it belongs to
// ("(TZ, EST, USA)") and the trailing other spelling (', "S&ST"'), a bracketed word kept without
// its brackets ("8 [bits]" gives "8 bits") and a bracketed note that is no words ("[-0400]",
// "[= Triple A]") dropped. "" when the expansion marks its letters inside words ("GigaBIT",
// "DatenEndEinrichtung", "EXpert"; a capital after a hyphen is a part's own) or is German
// ("Zentralstelle fuer ..."), which would read badly, or when it has a "?" (a letter not known)
// or brackets that do not pair up. The first letter is capitalised.
std::string acronymExpansion(std::string_view article);

// The clues of every headword of three or more letters (no digits or signs), its expansions
// followed by " (abbr.)", at most three for one answer.
void makeAcronymClues(const DictdDatabase& vera, CluePairs& out);
