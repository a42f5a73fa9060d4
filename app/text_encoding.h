// The window boundary for texts: the program's UTF-8 strings become the toolkit's wide strings
// and back, in every locale. A text that is not UTF-8 (a clue of an older database) is read as
// Windows-1252, by the one text rule (base/utf8.h), so no byte of it is lost on the way.
#pragma once

#include <wx/string.h>

#include <string>
#include <string_view>

// `text` read by the text rule: UTF-8 when it is valid UTF-8, else Windows-1252. Never empty for
// a non-empty `text`; the same in every locale.
wxString toWx(std::string_view text);

// `text` as one run of the result area shows it: shownText (listing/shown_text.h) as a wide
// string. The controls that would blank the view or break or reorder its line (NUL, CR, the
// C1 controls, U+2028, U+202E, ...) show as U+FFFD, and combining marks stay few and within
// the run. "\n" stays: a run may end its line with it (": NO CLUES\n"). Each run is converted by
// itself, so one bad clue never costs another its text.
wxString toResultText(std::string_view text);

// `text` in UTF-8, the encoding of the database, whatever the locale: what is typed is searched
// for as these bytes.
std::string fromWx(const wxString& text);
