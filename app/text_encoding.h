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

// `text` encoded by the current locale; when that fails, each character up to U+00FF as the byte
// of the same value and any other character as "?".
std::string fromWx(const wxString& text);
