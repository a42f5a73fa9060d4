// The window boundary for texts: the program's 8-bit strings become the toolkit's wide strings
// through the current locale, and back. Where the locale cannot convert a text, it is read as
// Latin-1 instead, so that no byte of a clue or a query is lost on the way.
#pragma once

#include <wx/string.h>

#include <string>
#include <string_view>

// `text` decoded by the current locale; when that fails, each byte as the character U+0000-U+00FF
// of the same value. Never empty for a non-empty `text`.
wxString toWx(std::string_view text);

// `text` as one run of the result area shows it: toWx(text) with U+FFFD in place of every
// character the text view would refuse or would break the line at: NUL and the other control
// characters except tab and "\n" (CR among them), the line and paragraph separators U+2028 and
// U+2029, and anything that is not a Unicode scalar value. "\n" stays: a run may end its line
// with it (": NO CLUES\n"). Each run is converted by itself, so one bad clue never costs another
// its text.
wxString toResultText(std::string_view text);

// `text` encoded by the current locale; when that fails, each character up to U+00FF as the byte
// of the same value and any other character as "?".
std::string fromWx(const wxString& text);
